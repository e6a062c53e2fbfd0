// Media in the real window: built-in files and files of an opened project
// from the loopback media origin, played, seeked and shown.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { keepFigure, screenshotPixels, sleep, until, withApp } from "./harness.js";

const demoFolder = new URL("../../demo/", import.meta.url);
const demo = JSON.parse(readFileSync(new URL("graph.json", demoFolder), "utf8"));
const demoPath = (mime) => demo.attachments.find((attachment) => attachment.mime.startsWith(mime)).path;

const settle = (app, body, ...args) =>
  app.asyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.resolve().then(() => (${body})).then((value) => done({ value }), (error) => done({ error: String(error) }));`,
    ...args,
  );

// Plays the element's metadata, then seeks to the middle.
const PLAY_AND_SEEK = `(async ([kind, url]) => {
  const element = document.createElement(kind);
  element.preload = "metadata";
  element.muted = true;
  const event = (name) => new Promise((done, fail) => {
    element.addEventListener(name, () => done(), { once: true });
    element.addEventListener("error", () => fail(new Error("media error " + element.error?.code)), { once: true });
  });
  const loaded = event("loadedmetadata");
  element.src = url;
  document.body.append(element);
  await loaded;
  const duration = element.duration;
  const seeked = event("seeked");
  element.currentTime = duration / 2;
  await seeked;
  const answer = { duration, target: duration / 2, position: element.currentTime,
                   seekable: element.seekable.length ? element.seekable.end(0) : 0 };
  element.remove();
  return answer;
})(arguments[0])`;

test("the demonstration image, audio and video come from the media origin, the image also from the scheme; audio and video seek", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    // The media origin, and the graph-asset scheme that answers the same.
    for (const origin of [await app.script("return window.pelorinShell.mediaOrigin"), "graph-asset://localhost"]) {
      const image = await settle(
        app,
        `new Promise((done, fail) => {
           const image = new Image();
           image.onload = () => done([image.naturalWidth, image.naturalHeight]);
           image.onerror = () => fail(new Error("image failed"));
           image.src = arguments[0];
         })`,
        `${origin}/builtin/${demoPath("image/jpeg")}`,
      );
      assert.ok(image.value?.[0] > 0 && image.value?.[1] > 0, `${origin}: ${JSON.stringify(image)}`);
    }

    const figures = [];
    for (const [kind, mime] of [["audio", "audio/"], ["video", "video/"]]) {
      const url = await app.script(`return window.pelorinShell.assetUrl("builtin/" + arguments[0])`, demoPath(mime));
      const played = await settle(app, PLAY_AND_SEEK, [kind, url]);
      assert.ok(played.value, `${kind}: ${JSON.stringify(played)}`);
      assert.ok(played.value.duration > 0);
      // A seek lands on the nearest key frame at or before its target.
      assert.ok(played.value.position > 0 && played.value.position <= played.value.target + 0.5, JSON.stringify(played));
      figures.push(`${kind} ${url.split("/").pop()}: ${JSON.stringify(played.value)}`);
    }
    keepFigure("media-seek.txt", figures.join("\n"));
  });
});

// White paper and dark letters: what a rendered page puts on the screen.
const PAPER_AND_INK = "(r, g, b) => { const light = (r + g + b) / 3; return light > 250 ? 'white' : light < 100 ? 'dark' : null; }";

test("a demonstration PDF is rendered in a frame under its own policy", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await app.script(
      `const frame = document.createElement("iframe");
       frame.src = window.pelorinShell.assetUrl("builtin/" + arguments[0]);
       Object.assign(frame.style, { position: "fixed", left: "0", top: "0", width: "800px", height: "700px",
                                    border: "0", zIndex: "2147483647", background: "#808080" });
       document.body.append(frame);`,
      demoPath("application/pdf"),
    );
    // Below the viewer's toolbar: only a rendered page puts white paper and
    // dark letters there.
    const pageArea = [40, 80, 700, 560];
    const ink = await until(
      async () => {
        const found = await screenshotPixels(app, pageArea, PAPER_AND_INK);
        return found.shares?.white > 0.5 && found.counts?.dark > 200 ? found : null;
      },
      { timeout: 20000, interval: 500, what: "a rendered PDF page in the frame" },
    );
    keepFigure("media-pdf-frame.txt", JSON.stringify(ink));
  });
});

test("an opened project's files play from its session and stop when another session opens", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const invoke = async (command, args) => {
      const answer = await settle(app, "window.pelorinShell.invoke(arguments[0], arguments[1])", command, args);
      assert.ok(answer.value, `${command}: ${JSON.stringify(answer)}`);
      return answer.value;
    };
    const references = Object.fromEntries(demo.attachments.map((a) => [a.id, `builtin:${a.path}`]));
    const saved = await invoke("save_project", { graph: demo, references });
    const urls = async (payload) => {
      const byPath = {};
      for (const asset of payload.assets) {
        byPath[asset.path] = await app.script(
          "return window.pelorinShell.assetUrl(arguments[0] + '/' + encodeURIComponent(arguments[1]))",
          payload.session,
          asset.token,
        );
      }
      return byPath;
    };
    const first = await urls(saved);
    const video = demoPath("video/");
    const pdf = demoPath("application/pdf");

    const played = await settle(app, PLAY_AND_SEEK, ["video", first[video]]);
    assert.ok(played.value?.duration > 0 && played.value.position > 0, JSON.stringify(played));

    const stored = readFileSync(new URL(pdf, demoFolder));
    const part = await fetch(first[pdf], { headers: { Range: "bytes=0-9" } });
    assert.equal(part.status, 206);
    assert.equal(part.headers.get("content-range"), `bytes 0-9/${stored.length}`);
    assert.equal(part.headers.get("content-security-policy"), "default-src 'none'; style-src 'unsafe-inline'");
    assert.deepEqual(Buffer.from(await part.arrayBuffer()), stored.subarray(0, 10));
    assert.equal((await fetch(first[pdf], { method: "POST" })).status, 405);

    // Opening the project again starts a new session: the former URLs end.
    const reopened = await invoke("open_project", { id: demo.graph.id });
    assert.notEqual(reopened.session, saved.session);
    for (const method of ["GET", "HEAD", "POST"]) {
      const stale = await fetch(first[pdf], { method });
      assert.equal(stale.status, 404, method);
      assert.equal((await stale.arrayBuffer()).byteLength, 0);
    }
    const current = await urls(reopened);
    assert.equal((await fetch(current[pdf], { method: "HEAD" })).status, 200);
  });
});
