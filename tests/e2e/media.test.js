// Media in the real window: each kind of attachment opened from its card
// in the attachment viewer, shown, played and seeked from the loopback
// media origin; the files of an opened project from its session only.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { keepFigure, until, withApp } from "./harness.js";
import { click, openFirstCard, pageSettled, pdfRendered, pressPlay, rejections, seekTo, settle, watchRejections } from "./editor-page.js";

const demoFolder = new URL("../../demo/", import.meta.url);
const demo = JSON.parse(readFileSync(new URL("graph.json", demoFolder), "utf8"));
const demoPath = (mime) => demo.attachments.find((attachment) => attachment.mime.startsWith(mime)).path;

test("each kind opens from its card: a picture decodes, a PDF renders and goes full screen, audio and video play and seek", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await watchRejections(app);
    const origin = await app.script("return window.pelorinShell.mediaOrigin");
    const fromSession = (url) => url.startsWith(`${origin}/`) && !url.includes("/builtin/");

    await openFirstCard(app, "boathouse");
    const picture = await until(
      () => app.script('const image = document.querySelector("#preview-content .viewer-image"); return image?.complete && image.naturalWidth > 0 ? [image.naturalWidth, image.currentSrc] : null;'),
      { what: "the picture decoded in the viewer" },
    );
    assert.ok(fromSession(picture[1]), picture[1]);
    await click(app, '#preview-content [data-action="close-viewer"]');

    await openFirstCard(app, "brigade-report");
    const ink = await pdfRendered(app);
    keepFigure("media-pdf-frame.txt", JSON.stringify(ink));
    const fullscreen = () =>
      app.script(`const button = document.querySelector("[data-pdf-fullscreen]");
        return [button.textContent, button.getAttribute("aria-pressed"), document.fullscreenElement?.className ?? null,
          document.activeElement === button, document.querySelector(".viewer-pdf-status").hidden];`);
    // Full screen that takes a moment to start: WebKit takes the focus from a
    // disabled button by then, and a keyboard user must still find it there.
    await app.script(`const shell = document.querySelector(".viewer-pdf-shell");
      const ask = shell.requestFullscreen.bind(shell);
      shell.requestFullscreen = () => new Promise((started) => setTimeout(started, 300)).then(ask);`);
    await click(app, "[data-pdf-fullscreen]");
    await until(async () => (await fullscreen())[0] === "Exit full screen", { what: "the PDF in full screen" });
    await until(() => app.script('return !document.querySelector("[data-pdf-fullscreen]").disabled'), { what: "the button enabled again" });
    assert.deepEqual(await fullscreen(), ["Exit full screen", "true", "viewer-pdf-shell", true, true]);
    await click(app, "[data-pdf-fullscreen]");
    await until(async () => (await fullscreen())[0] === "Full screen", { what: "full screen to end" });
    assert.deepEqual(await fullscreen(), ["Full screen", "false", null, true, true]);
    await click(app, '#preview-content [data-action="close-viewer"]');

    const figures = [];
    for (const [node, target] of [["ottilie-brisk", 30], ["oil-sheen", 39.5]]) {
      await openFirstCard(app, node);
      // The sheen's first file is a picture; the right arrow leads to its film.
      if (node === "oil-sheen") {
        await app.driver.actions({ async: true }).sendKeys("\uE014").perform();
        await until(() => app.script('return document.querySelector("#preview-content video") !== null'), { what: "the film" });
      }
      const playing = await pressPlay(app);
      const seek = await seekTo(app, target);
      assert.ok(seek.value, JSON.stringify(seek));
      assert.ok(fromSession(seek.value.src), seek.value.src);
      // A seek lands on the nearest key frame at or before its target.
      assert.ok(seek.value.position > 0 && seek.value.position <= target + 0.05, JSON.stringify(seek));
      figures.push(`${node}: played to ${playing.toFixed(2)} s, ${JSON.stringify({ ...seek.value, src: undefined })}`);
      await click(app, '#preview-content [data-action="close-viewer"]');
      assert.equal(await app.script("return document.querySelector('#preview-content audio, #preview-content video')"), null);
    }
    keepFigure("media-seek.txt", figures.join("\n"));
    assert.deepEqual(await rejections(app), []);
  });
});

test("an opened project's files come from its session, also through the graph-asset scheme, and stop when another session opens", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const invoke = async (command, args) => {
      const answer = await settle(app, "window.pelorinShell.invoke(arguments[0], arguments[1])", command, args);
      assert.ok(answer.value, `${command}: ${JSON.stringify(answer)}`);
      return answer.value;
    };
    const references = Object.fromEntries(demo.attachments.map((a) => [a.id, `builtin:${a.path}`]));
    const saved = await invoke("save_project", { graph: demo, references });
    const urls = async (payload, origin = null) => {
      const byPath = {};
      for (const asset of payload.assets) {
        const path = `${payload.session}/${encodeURIComponent(asset.token)}`;
        byPath[asset.path] = origin ? `${origin}/${path}` : await app.script("return window.pelorinShell.assetUrl(arguments[0])", path);
      }
      return byPath;
    };
    const first = await urls(saved);
    const pdf = demoPath("application/pdf");

    // The scheme answers a picture of the session as the media origin does.
    const image = await settle(
      app,
      `new Promise((done, fail) => {
         const image = new Image();
         image.onload = () => done([image.naturalWidth, image.naturalHeight]);
         image.onerror = () => fail(new Error("image failed"));
         image.src = arguments[0];
       })`,
      (await urls(saved, "graph-asset://localhost"))[demoPath("image/jpeg")],
    );
    assert.ok(image.value?.[0] > 0 && image.value?.[1] > 0, JSON.stringify(image));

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
