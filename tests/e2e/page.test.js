// What the page can reach: the bridge, its commands, and where it may go.
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { sleep, until, withApp } from "./harness.js";
import { folderTree, pageSettled, readProjectRecord } from "./editor-page.js";

const demoFolder = new URL("../../demo/", import.meta.url);
const demoImage = JSON.parse(readFileSync(new URL("graph.json", demoFolder), "utf8")).attachments.find((attachment) =>
  attachment.path.endsWith(".jpg"),
).path;

const settle = (app, body) =>
  app.asyncScript(
    `const done = arguments[arguments.length - 1];
     Promise.resolve().then(() => (${body})).then((value) => done({ value }), (error) => done({ error }));`,
  );

test("the bridge is one frozen object and refused commands reject with the refusal text", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const shape = await app.script(
      `const shell = window.pelorinShell;
       return { keys: Object.keys(shell).sort(), frozen: Object.isFrozen(shell),
                media: shell.mediaOrigin, asset: shell.assetUrl("builtin/assets/x.png") };`,
    );
    assert.deepEqual(shape.keys, ["assetUrl", "destroyWindow", "invoke", "listen", "mediaOrigin"]);
    assert.equal(shape.frozen, true);
    assert.match(shape.media, /^http:\/\/127\.0\.0\.1:\d+$/);
    assert.equal(shape.asset, `${shape.media}/builtin/assets/x.png`);

    for (const name of ["exit", "plugin:dialog|open", "plugin:fs|read_file"]) {
      assert.deepEqual(await settle(app, `window.pelorinShell.invoke(${JSON.stringify(name)}, {})`), {
        error: "This command is not permitted.",
      });
    }
    const listed = await settle(app, 'window.pelorinShell.invoke("list_projects")');
    assert.ok(Array.isArray(listed.value), JSON.stringify(listed));
  });
});

test("events reach the page's listeners in order until they stop listening", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const received = await settle(
      app,
      `(async () => {
         const shell = window.pelorinShell;
         const seen = [];
         const stop = await shell.listen("probe", (payload) => seen.push(payload));
         await shell.invoke("emit", { event: "probe", payload: { n: 1 } });
         await shell.invoke("emit-to", { target: "main", event: "probe", payload: [2] });
         await shell.invoke("emit-to", { target: "elsewhere", event: "probe", payload: 3 });
         await shell.invoke("emit", { event: "other", payload: 4 });
         await shell.invoke("emit", { event: "probe", payload: "five" });
         await new Promise((done) => setTimeout(done, 100));
         await stop();
         await shell.invoke("emit", { event: "probe", payload: 6 });
         await new Promise((done) => setTimeout(done, 100));
         return seen;
       })()`,
    );
    assert.deepEqual(received, { value: [{ n: 1 }, [2], "five"] });
  });
});

// Commands answered on worker threads, each beside an event: the page's
// answer objects belong to the web engine and must be let go on the main
// thread whichever thread answers (the harness's preloaded check ends the
// program otherwise); every answer and every event arrives, in order.
test("thousands of answers from worker threads beside events all arrive, and the program lives", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const result = await settle(
      app,
      `(async () => {
         const shell = window.pelorinShell;
         const ticks = [];
         const stop = await shell.listen("tick", (n) => ticks.push(n));
         let lists = 0;
         for (let n = 0; n < 1000; n += 1) {
           const [listed] = await Promise.all([shell.invoke("list_projects"), shell.invoke("emit", { event: "tick", payload: n })]);
           if (Array.isArray(listed)) lists += 1;
         }
         while (ticks.length < 1000) await new Promise((done) => setTimeout(done, 10));
         await stop();
         return { lists, inOrder: ticks.every((tick, at) => tick === at) };
       })()`,
    );
    assert.deepEqual(result, { value: { lists: 1000, inOrder: true } });
    assert.equal(app.exitStatus, null, "the program still runs");
  });
});

test("a message to the shell without the bridge's secret is refused and changes nothing on disk", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    const library = dirname(app.libraryLock);
    const before = folderTree(library);
    const graph = readProjectRecord(app, "current.json").graph;
    const writes = [
      { kind: "invoke", name: "save_project", args: { graph } },
      { kind: "invoke", name: "delete_project", args: { id: graph.graph.id } },
      { kind: "invoke", name: "destroy", args: {} },
    ];
    // The shell's answer is the message of the reply's error.
    await app.script("window.answerOf = (posted) => posted.then(() => 'no answer', (error) => error.message)");
    // A frame has the message handler but not the bridge, so not its secret.
    const fromFrame = await settle(
      app,
      `new Promise((done) => {
         const frame = document.createElement("iframe");
         frame.onload = () => {
           const handler = frame.contentWindow.webkit.messageHandlers.pelorinShell;
           done(Promise.all(${JSON.stringify(writes)}.map((message) => answerOf(handler.postMessage(JSON.stringify(message))))));
         };
         document.body.append(frame);
       })`,
    );
    const guesses = writes.flatMap((message) => [message, { ...message, secret: "0".repeat(64) }, { ...message, secret: "" }]);
    const guessed = await settle(
      app,
      `Promise.all(${JSON.stringify(guesses)}.map((message) =>
         answerOf(window.webkit.messageHandlers.pelorinShell.postMessage(JSON.stringify(message)))))`,
    );
    assert.deepEqual(fromFrame, { value: writes.map(() => "0This command is not permitted.") });
    assert.deepEqual(guessed, { value: guesses.map(() => "0This command is not permitted.") });
    await sleep(300);
    assert.deepEqual(folderTree(library), before);
    assert.equal(app.windowCount(), 1);
    const listed = await settle(app, 'window.pelorinShell.invoke("list_projects")');
    assert.deepEqual(listed.value.map((project) => project.id), [graph.graph.id]);
  });
});

test("links to media or elsewhere leave the page where it is", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const before = await app.script("return location.href");
    assert.equal(before, "app://localhost/index.html");
    const media = await app.script("return window.pelorinShell.mediaOrigin");
    const port = Number(new URL(media).port);
    const targets = [
      { href: `${media}/builtin/assets/images/photo.jpg`, download: "photo.jpg" },
      { href: `${media}/builtin/assets/images/photo.jpg` },
      { href: `http://127.0.0.1:${port === 65535 ? 65534 : port + 1}/` },
      { href: "http://localhost:8080/" },
      { href: "https://example.com/", target: "_blank" },
      { href: "app://localhost/app.js" },
    ];
    for (const target of targets) {
      await app.script(
        `const link = document.createElement("a");
         Object.assign(link, arguments[0]);
         link.textContent = "go";
         document.body.append(link);
         link.click();
         link.remove();`,
        target,
      );
      await sleep(400);
      assert.equal(await app.script("return location.href"), before, JSON.stringify(target));
    }
    await app.script('window.open("https://example.com/"); return null;');
    await sleep(300);
    assert.equal(app.windowCount(), 1);
  });
});

test("a media link with download saves where the user picks and the page stays", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const media = await app.script("return window.pelorinShell.mediaOrigin");
    const url = `${media}/builtin/${demoImage}`;
    const target = join(app.folder, "saved copy.jpg");
    const click = () =>
      app.script(
        `const link = Object.assign(document.createElement("a"), { href: arguments[0], download: "copy.jpg" });
         document.body.append(link);
         link.click();
         link.remove();`,
        url,
      );
    app.answerDialog([target]);
    await click();
    await until(() => existsSync(target) && readFileSync(target).length > 0, { what: "the saved copy" });
    assert.deepEqual(readFileSync(target), readFileSync(new URL(demoImage, demoFolder)));
    assert.equal(await app.script("return location.href"), "app://localhost/index.html");

    // Dismissed: nothing is written over the existing file.
    writeFileSync(target, "kept");
    await click();
    await sleep(800);
    assert.equal(readFileSync(target, "utf8"), "kept");
    const asked = app.askedDialogs();
    // A cross-origin link's download name is not the page's to give.
    const name = demoImage.split("/").pop();
    assert.deepEqual(asked.map((question) => [question.kind, question.suggestedName]), [
      ["save-file", name],
      ["save-file", name],
    ]);
  });
});

test("a frame never loads a page of the app origin", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const shown = await settle(
      app,
      `new Promise((done) => {
         const frame = document.createElement("iframe");
         frame.src = "app://localhost/index.html";
         document.body.append(frame);
         setTimeout(() => {
           const document = frame.contentDocument;
           done(document ? document.getElementById("app") !== null : "no document");
         }, 700);
       })`,
    );
    assert.notEqual(shown.value, true);
  });
});

test("the page's policy blocks scripts that are not the page's own", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const ran = await settle(
      app,
      `new Promise((done) => {
         const script = document.createElement("script");
         script.textContent = "window.injected = true";
         document.head.append(script);
         setTimeout(() => done(window.injected === true), 100);
       })`,
    );
    assert.deepEqual(ran, { value: false });
  });
});
