// An unpacked presentation served over HTTP, as a recipient may put it on a
// web server: a small static server on 127.0.0.1 that gives each file the
// type its name gives, as common servers do.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, relative, sep } from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".json": "application/json",
  ".pdf": "application/pdf",
  ".jpg": "image/jpeg",
  ".png": "image/png",
  ".mp3": "audio/mpeg",
  ".mp4": "video/mp4",
};

// Serves `folder` on an ephemeral loopback port until close(). Answers
// { origin, close }.
export async function serveFolder(folder) {
  const server = createServer(async (request, response) => {
    const path = join(folder, decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname));
    if (relative(folder, path).split(sep).includes("..")) {
      response.writeHead(404).end();
      return;
    }
    try {
      const bytes = await readFile(path);
      response.writeHead(200, { "Content-Type": TYPES[extname(path).toLowerCase()] ?? "application/octet-stream" });
      response.end(bytes);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const close = () => new Promise((resolve) => {
    server.closeAllConnections();
    server.close(() => resolve());
  });
  return { origin: `http://127.0.0.1:${server.address().port}`, close };
}
