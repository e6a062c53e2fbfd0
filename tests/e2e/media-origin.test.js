// The loopback media origin under real use in the window: idle connections
// give back their descriptors round after round, hostile local clients get
// a status or a closed connection while the page's own pictures keep
// loading, and files over 20 MB that the viewer fetches whole are shown.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { connect } from "node:net";
import { keepFigure, until, withApp } from "./harness.js";
import { levelWithNoMediaConnection, networkDescriptors, originConnections } from "./media-sockets.js";
import { attachToNewNode, click, pageSettled, pdfRendered, openFirstCard, toast } from "./editor-page.js";
import { writeLargeDocuments } from "./user-files.js";

const demo = JSON.parse(readFileSync(new URL("../../demo/graph.json", import.meta.url), "utf8"));
const DEMO_IMAGES = demo.attachments.filter((attachment) => attachment.mime.startsWith("image/")).map((attachment) => attachment.path);
// Loads every demonstration picture afresh from the media origin, as the
// page's previews do; answers how many decoded.
const loadDemoImages = (app) =>
  app.asyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.all(arguments[0].map((path) => {
       const image = new Image();
       image.src = window.pelorinShell.assetUrl("builtin/" + path) + "?round=" + Math.random();
       return image.decode().then(() => image.naturalWidth > 0, () => false);
     })).then((decoded) => done(decoded.filter(Boolean).length));`,
    DEMO_IMAGES,
  );

// One raw exchange with the origin from outside the page: answers the
// status line it got, or "closed".
function rawExchange(origin, request, body = null) {
  const { hostname, port } = new URL(origin);
  return new Promise((resolve) => {
    const socket = connect({ host: hostname, port: Number(port) });
    let answer = "";
    socket.on("data", (bytes) => {
      answer += bytes.toString("latin1");
      if (answer.includes("\r\n")) socket.destroy();
    });
    socket.on("error", () => {});
    socket.on("close", () => resolve(answer ? answer.slice(0, answer.indexOf("\r\n")) : "closed"));
    socket.write(request);
    if (body) socket.write(body);
  });
}

test("idle media connections give back their descriptors: the demonstration pictures loaded five times, each time past the idle limit", async (t) => {
  await withApp(t, { screen: "1280x800" }, async (app) => {
    await pageSettled(app);
    const origin = await app.script("return window.pelorinShell.mediaOrigin");
    assert.equal(await loadDemoImages(app), DEMO_IMAGES.length);
    const level = await levelWithNoMediaConnection(app, origin);
    const figures = [`level ${level}`];
    for (let round = 1; round <= 5; round += 1) {
      assert.equal(await loadDemoImages(app), DEMO_IMAGES.length, `round ${round}`);
      const loaded = [networkDescriptors(app), originConnections(app, origin)];
      const settled = await levelWithNoMediaConnection(app, origin);
      assert.ok(settled <= level, `round ${round}: ${settled} network descriptors open past the idle limit, ${level} before`);
      figures.push(`round ${round}: ${loaded[0]} network descriptors and ${loaded[1]} media connections with the pictures loaded, ${settled} descriptors past the idle limit`);
    }
    keepFigure("media-origin-descriptors.txt", figures.join("\n"));
  });
});

test("hostile local clients get a status or a closed connection, and the page's pictures keep loading", async (t) => {
  await withApp(t, { screen: "1280x800" }, async (app) => {
    await pageSettled(app);
    const origin = await app.script("return window.pelorinShell.mediaOrigin");
    const host = `Host: ${new URL(origin).host}\r\n`;
    assert.equal(await loadDemoImages(app), DEMO_IMAGES.length);
    const level = await levelWithNoMediaConnection(app, origin);

    // More ended connections than the origin has slots, of each kind of
    // answer: the origin's own, and those libsoup writes without asking it.
    const requests = [
      [`GET /nothing HTTP/1.1\r\n${host}\r\n`, "HTTP/1.1 404 Not Found"],
      [`OPTIONS * HTTP/1.1\r\n${host}\r\n`, "HTTP/1.1 404 Not Found"],
      [`GET https://${new URL(origin).host}/builtin/${DEMO_IMAGES[0]} HTTP/1.1\r\n${host}\r\n`, "HTTP/1.1 400 Bad Request"],
    ];
    for (const [request, answer] of requests) {
      for (let i = 0; i < 300; i += 1) assert.equal(await rawExchange(origin, request), answer);
      assert.equal(await loadDemoImages(app), DEMO_IMAGES.length);
    }
    // Bodies announced or framed badly, and sent: refused on their head.
    const body = Buffer.alloc(4 << 20);
    const bodies = [
      [`Content-Length: ${256 << 20}\r\n`, "HTTP/1.1 413 Payload Too Large"],
      ["Transfer-Encoding: chunked\r\n", "HTTP/1.1 413 Payload Too Large"],
      ["Content-Length: -1\r\n", "HTTP/1.1 400 Bad Request"],
    ];
    for (const [fields, refusal] of bodies) {
      const status = await rawExchange(origin, `GET /builtin/${DEMO_IMAGES[0]} HTTP/1.1\r\n${host}${fields}\r\n`, body);
      assert.ok([refusal, "closed"].includes(status), `${fields.trim()}: ${status}`);
      assert.equal(await loadDemoImages(app), DEMO_IMAGES.length);
    }
    const settled = await levelWithNoMediaConnection(app, origin);
    assert.ok(settled <= level, `${settled} network descriptors open after the attacks, ${level} before`);
  });
});

test("a 20 MB PDF of many pages renders a page in the viewer and a 20 MB picture decodes", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const { pdf, picture } = writeLargeDocuments(app.folder);
    await attachToNewNode(app, demo.graph.title, "Survey", [pdf, picture]);
    await until(async () => (await toast(app)).text === "2 file(s) attached. Autosave will keep them on this computer.", {
      timeout: 60000,
      what: "the files attached",
    });
    await click(app, '#detail-dialog [data-action="close-detail"]');
    const nodeId = await app.script('return document.querySelector("#entity-list [data-select-node]")?.dataset.selectNode');

    await openFirstCard(app, nodeId);
    const ink = await pdfRendered(app);
    keepFigure("media-origin-large-pdf.txt", JSON.stringify(ink));

    await app.driver.actions({ async: true }).sendKeys("\uE014").perform();
    const decoded = await until(
      () => app.script('const image = document.querySelector("#preview-content .viewer-image"); return image?.complete && image.naturalWidth > 0 ? [image.naturalWidth, image.naturalHeight] : null;'),
      { timeout: 60000, what: "the 20 MB picture decoded in the viewer" },
    );
    assert.deepEqual(decoded, [2614, 2614]);
  });
});
