// Smoke checks of the page modules that need WebKit itself: the
// presentation media guard and the transcript player over real audio, the
// node image import over a real canvas, and node visuals drawn in the page.
import { test } from "node:test";
import assert from "node:assert/strict";
import { until, withApp } from "./harness.js";
import { pageSettled, pressPlayControl, rejections, watchRejections } from "./editor-page.js";
import { inPage } from "./page-probe.js";
import { transcriptFile } from "./transcript-fixture.js";

// Seconds of silence as a WAV file (8 kHz, 16-bit mono), made in the page so
// that the check needs nothing but WebKit's own media playback.
const silentWavSource = `function silentWav(seconds) {
  const rate = 8000, samples = rate * seconds, bytes = new DataView(new ArrayBuffer(44 + samples * 2));
  const text = (at, value) => [...value].forEach((c, i) => bytes.setUint8(at + i, c.charCodeAt(0)));
  text(0, "RIFF"); bytes.setUint32(4, 36 + samples * 2, true); text(8, "WAVE"); text(12, "fmt ");
  bytes.setUint32(16, 16, true); bytes.setUint16(20, 1, true); bytes.setUint16(22, 1, true);
  bytes.setUint32(24, rate, true); bytes.setUint32(28, rate * 2, true); bytes.setUint16(32, 2, true);
  bytes.setUint16(34, 16, true); text(36, "data"); bytes.setUint32(40, samples * 2, true);
  return new Blob([bytes.buffer], { type: "audio/wav" });
}`;

const transcript = transcriptFile("statement.mp3", 5000, [
  { speakerName: "<b>Ottilie</b>", text: "Hello there, harbour.", words: [["Hello", 0, 800], ["there", 900, 1500], ["harbour", 1600, 2500]] },
]);

async function checkTranscriptPlayer(app) {
  const result = await inPage(
    app,
    `async ({ mountTranscriptPlayer, parseTranscript }, text) => {
      ${silentWavSource}
      const block = document.createElement("div");
      block.innerHTML = '<audio preload="auto"></audio><details class="audio-transcript" open><summary>Transcript</summary><div class="transcript-content"></div></details>';
      document.body.append(block);
      const audio = block.querySelector("audio");
      const loaded = new Promise((resolve, reject) => {
        audio.addEventListener("loadedmetadata", resolve, { once: true });
        audio.addEventListener("error", () => reject(new Error("audio error " + audio.error?.code)), { once: true });
      });
      audio.src = URL.createObjectURL(silentWav(3));
      await loaded;
      const dispose = mountTranscriptPlayer(block, parseTranscript(text));
      const words = [...block.querySelectorAll(".transcript-word")];
      const before = block.querySelector(".transcript-status").textContent;
      const seeked = new Promise((resolve) => audio.addEventListener("seeked", resolve, { once: true }));
      words[2].click();
      await seeked;
      const current = block.querySelector(".transcript-word.is-current");
      const answer = {
        words: words.map((word) => word.textContent),
        titles: words.map((word) => word.title),
        speaker: block.querySelector(".transcript-speaker").textContent,
        markupFromText: block.querySelector(".transcript-speaker b") !== null,
        before,
        currentTime: audio.currentTime,
        current: current?.textContent,
        ariaCurrent: current?.getAttribute("aria-current"),
        status: block.querySelector(".transcript-status").textContent,
      };
      dispose();
      block.remove();
      return answer;
    }`,
    JSON.stringify(transcript),
  );
  assert.deepEqual(result, {
    value: {
      words: ["Hello", "there", "harbour"],
      titles: ["Seek to 0:00", "Seek to 0:00", "Seek to 0:01"],
      speaker: "<b>Ottilie</b> 0:00",
      markupFromText: false,
      before: "Current word",
      currentTime: 1.6,
      current: "harbour",
      ariaCurrent: "true",
      status: "Current word",
    },
  });
}

async function checkImageImport(app) {
  const result = await inPage(
    app,
    `async ({ importNodeImage }) => {
      const canvas = Object.assign(document.createElement("canvas"), { width: 1024, height: 640 });
      const context = canvas.getContext("2d");
      context.fillStyle = "#2f6fb0";
      context.fillRect(0, 0, 1024, 640);
      const blob = await new Promise((resolve) => canvas.toBlob(resolve, "image/jpeg"));
      const visual = await importNodeImage(new File([blob], "pier.jpg", { type: "image/jpeg" }));
      const image = new Image();
      await new Promise((resolve, reject) => { image.onload = resolve; image.onerror = reject; image.src = visual.dataUrl; });
      const refused = async (file) => importNodeImage(file).then(() => "accepted", (error) => error.message);
      return {
        kind: visual.kind, width: visual.width, height: visual.height,
        png: visual.dataUrl.startsWith("data:image/png;base64,"),
        drawn: [image.naturalWidth, image.naturalHeight],
        text: await refused(new File(["notes"], "notes.txt", { type: "text/plain" })),
        broken: await refused(new File(["not a picture"], "broken.png", { type: "image/png" })),
      };
    }`,
  );
  assert.deepEqual(result, {
    value: {
      kind: "image",
      width: 512,
      height: 320,
      png: true,
      drawn: [512, 320],
      text: "Choose an image file, such as PNG, JPEG, WebP, GIF, or SVG.",
      broken: "This image could not be opened. Try a PNG or JPEG file.",
    },
  });
}

// A black PNG picture drawn by the page, as a data URL.
const blackPng = (app, width, height) =>
  app.script(
    `const canvas = Object.assign(document.createElement("canvas"), { width: arguments[0], height: arguments[1] });
     canvas.getContext("2d").fillRect(0, 0, arguments[0], arguments[1]);
     return canvas.toDataURL("image/png");`,
    width,
    height,
  );

async function checkNodeVisuals(app) {
  const png = await blackPng(app, 8, 8);
  const result = await inPage(
    app,
    `async ({ nodeVisualSvg, visualSymbolHtml }, png) => {
      const appearances = {
        shape: { size: 15, shape: "diamond", color: "#f2a967" },
        icon: { size: 15, shape: "circle", color: "#2f6fb0", visual: { kind: "icon", name: "user" } },
        image: { size: 15, shape: "circle", color: "#2f6fb0", visual: { kind: "image", dataUrl: png, width: 8, height: 8 } },
      };
      const svg = document.createElementNS("http://www.w3.org/2000/svg", "svg");
      svg.setAttribute("width", "200");
      svg.setAttribute("height", "200");
      const list = document.createElement("div");
      document.body.append(svg, list);
      const drawn = {};
      for (const [name, appearance] of Object.entries(appearances)) {
        const element = nodeVisualSvg(appearance);
        svg.append(element);
        list.insertAdjacentHTML("beforeend", visualSymbolHtml(appearance));
        const box = element.getBBox();
        drawn[name] = { tag: element.localName, svgNamespace: element.namespaceURI === "http://www.w3.org/2000/svg", drawn: box.width > 0 && box.height > 0 };
      }
      const images = [...list.querySelectorAll("img")];
      await Promise.all(images.map((image) => image.decode()));
      const symbols = [...list.children].map((symbol) => {
        const box = symbol.getBoundingClientRect();
        return { drawn: box.width > 0 && box.height > 0, icon: symbol.querySelector("svg path, svg circle, svg rect, svg line") !== null };
      });
      const hostile = document.createElement("div");
      hostile.innerHTML = visualSymbolHtml({ shape: 'circle" onmouseover="alert(1)', color: '#000"><img src=x>' });
      svg.remove();
      list.remove();
      return { drawn, symbols, imageLoaded: images.map((image) => image.naturalWidth), hostileElements: hostile.querySelectorAll("img, [onmouseover]").length };
    }`,
    png,
  );
  assert.deepEqual(result, {
    value: {
      drawn: {
        shape: { tag: "path", svgNamespace: true, drawn: true },
        icon: { tag: "svg", svgNamespace: true, drawn: true },
        image: { tag: "image", svgNamespace: true, drawn: true },
      },
      symbols: [
        { drawn: true, icon: false },
        { drawn: true, icon: true },
        { drawn: true, icon: false },
      ],
      imageLoaded: [8],
      hostileElements: 0,
    },
  });
}

// The 3D view on its own elements, with hooks that show everything: a graph
// without nodes, then nodes with an id that overflows the depth hash, an
// icon outside the catalogue, an image that is no PNG, markup in labels, a
// catalogue icon and a real image; emptied again; and a teardown that fails.
async function checkThreeDOddGraphs(app) {
  const png = await blackPng(app, 16, 8);
  const result = await inPage(
    app,
    `async ({ createGraphViewState, createThreeDView }, png) => {
      const frame = () => new Promise((done) => requestAnimationFrame(done));
      const until = async (test) => { for (let tries = 0; tries < 600 && !test(); tries += 1) await frame(); return test(); };
      const box = () => Object.assign(document.createElement("div"), { style: "position: fixed; left: 0; top: 0; width: 640px; height: 480px" });
      const host = box();
      const labels = box();
      document.body.append(host, labels);
      const empty = { nodeTypes: [{ id: "t", label: "<b>Type</b>", color: "#80c6df", shape: "diamond" }],
        edgeTypes: [{ id: "r", label: "<i>rel</i>", color: "#81b4d3", directed: true }], nodes: [], edges: [] };
      const longId = "n" + "x".repeat(250);
      const markup = '<img src=x onerror="window.probeHacked = 1">';
      const withNodes = { ...empty,
        nodes: [
          { id: longId, typeId: "t", label: "Long id" },
          { id: "unknown-icon", typeId: "t", label: "Unknown icon", appearance: { visual: { kind: "icon", name: "no-such-icon" } } },
          { id: "bad-image", typeId: "t", label: "Bad image", appearance: { visual: { kind: "image", dataUrl: "data:image/jpeg;base64,AAAA", width: 4, height: 4 } } },
          { id: "markup", typeId: "t", label: markup },
          { id: "icon", typeId: "t", label: "Icon", appearance: { visual: { kind: "icon", name: "user" } } },
          { id: "image", typeId: "t", label: "Image", appearance: { visual: { kind: "image", dataUrl: png, width: 16, height: 8 } } },
        ],
        edges: [{ id: "e", sourceId: "unknown-icon", targetId: "markup", typeId: "r" }] };
      const state = createGraphViewState(empty, () => {});
      state.viewMode = "3d";
      const warnings = [];
      const warn = console.warn;
      console.warn = (...args) => warnings.push(String(args[0]));
      const hooks = {
        select() {}, nodeType: (item) => state.graph.nodeTypes.find((type) => type.id === item?.typeId),
        edgeType: (item) => state.graph.edgeTypes.find((type) => type.id === item?.typeId),
        itemRevealed: () => true, showFutureItems: () => false, matchedNodeIds: () => new Set(state.graph.nodes.map((node) => node.id)),
        matchesLinkFilters: () => true, stopSimulation() {}, captureLayout() {}, fitGraph() {}, dragAllowed: () => true,
        onChanged() {}, positionPreview() {}, cancelFocusMotion() {},
      };
      const view = createThreeDView({ state, elements: { host, labels }, hooks });
      try {
        view.operations.render3DGraph();
        const noScene = { view: state.graph3d === null, host: host.childElementCount, labels: labels.childElementCount };

        state.graph = withNodes;
        view.operations.render3DGraph();
        const seeded = await until(() => state.graph3dMeshes.size === 6
          && state.graph3dNodes.every((node) => [node.x, node.y, node.z].every(Number.isFinite)));
        const textures = [...state.graph3dMeshes.values()].filter((object) => object.isSprite).map((sprite) => sprite.material.map);
        await until(() => textures.every((texture) => texture.image?.complete));
        for (let frames = 0; frames < 5; frames += 1) await frame();
        const kinds = Object.fromEntries([...state.graph3dMeshes].map(([id, object]) => [id === longId ? "long" : id,
          object.isSprite ? "sprite" : object.geometry.type]));
        const placed = [...labels.children].filter((label) => !label.hidden).map((label) => [label.style.left, label.style.top].map(parseFloat));
        view.operations.capture3DPositions();
        const remembered = state.graph3dPositions.get(longId);
        const markupLabel = labels.querySelector('[data-id="markup"]');
        const drawn = {
          seeded, kinds,
          textureWidths: textures.map((texture) => texture.image.naturalWidth ?? texture.image.width),
          placedFinite: placed.length > 0 && placed.flat().every(Number.isFinite),
          remembered: remembered !== undefined && Object.values(remembered).every(Number.isFinite),
          labelText: markupLabel.textContent === markup && markupLabel.childElementCount === 0,
          nodeHover: state.graph3d.nodeLabel()(state.graph3dNodes[3]),
          linkHover: state.graph3d.linkLabel()({ id: "e" }),
          hacked: window.probeHacked ?? null,
        };

        state.graph = empty;
        view.operations.render3DGraph();
        const emptied = { view: state.graph3d !== null, nodes: state.graph3dNodes.length, meshes: state.graph3dMeshes.size, labels: labels.childElementCount };

        state.graph3d._destructor = () => { throw new Error("teardown failed"); };
        view.operations.destroy3D();
        const tornDown = { view: state.graph3d, host: host.childElementCount, warnings };
        return { noScene, drawn, emptied, tornDown };
      } finally {
        console.warn = warn;
        host.remove();
        labels.remove();
      }
    }`,
    png,
  );
  assert.deepEqual(result, {
    value: {
      noScene: { view: true, host: 0, labels: 0 },
      drawn: {
        seeded: true,
        kinds: {
          long: "OctahedronGeometry", "unknown-icon": "OctahedronGeometry", "bad-image": "OctahedronGeometry",
          markup: "OctahedronGeometry", icon: "sprite", image: "sprite",
        },
        textureWidths: [256, 16],
        placedFinite: true,
        remembered: true,
        labelText: true,
        nodeHover: "&lt;img src=x onerror=&quot;window.probeHacked = 1&quot;&gt; · &lt;b&gt;Type&lt;/b&gt;",
        linkHover: "&lt;i&gt;rel&lt;/i&gt;",
        hacked: null,
      },
      emptied: { view: true, nodes: 0, meshes: 0, labels: 0 },
      tornDown: { view: null, host: 0, warnings: ["3D cleanup was incomplete."] },
    },
  });
}

// The presentation media guard over audio with sound, started without a
// click: the engine refuses to play, the guard asks for Play, and a user's
// press on the control starts playback and takes the line away.
async function checkMediaGuard(app) {
  await watchRejections(app);
  const started = await inPage(
    app,
    `async ({ bindMediaGuard }) => {
      ${silentWavSource}
      const content = document.createElement("div");
      content.id = "guard-probe";
      content.innerHTML = '<div class="viewer-body"><audio controls preload="auto"></audio></div>';
      Object.assign(content.style, { position: "fixed", left: "40px", top: "40px", width: "800px", zIndex: "2147483647", background: "#fff" });
      document.body.append(content);
      const audio = content.querySelector("audio");
      audio.style.width = "800px";
      const loaded = new Promise((resolve) => audio.addEventListener("loadedmetadata", resolve, { once: true }));
      audio.src = URL.createObjectURL(silentWav(30));
      await loaded;
      window.guardProbe = { content, audio, dispose: bindMediaGuard(content) };
      for (let waited = 0; waited < 5000 && !content.querySelector(".viewer-media-status"); waited += 50) {
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
      return { status: content.querySelector(".viewer-media-status")?.textContent ?? null, paused: audio.paused };
    }`,
  );
  assert.deepEqual(started, { value: { status: "Press Play to start playback.", paused: true } });
  await pressPlayControl(app, "#guard-probe audio");
  await until(() => app.script('return !window.guardProbe.audio.paused && window.guardProbe.content.querySelector(".viewer-media-status") === null'), {
    what: "playback started by the click, without the line",
  });
  assert.equal(await app.script("window.guardProbe.dispose(); const { audio, content } = window.guardProbe; content.remove(); return audio.paused;"), true);
  assert.deepEqual(await rejections(app), []);
}

test("page modules in the real window", async (t) => {
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    await pageSettled(app);
    await t.test("the media guard asks for Play when sound may not start, until a click starts it", () => checkMediaGuard(app));
    await t.test("the transcript player seeks real audio from a word and highlights it", () => checkTranscriptPlayer(app));
    await t.test("a picked picture becomes a PNG node image of at most 512 pixels a side", () => checkImageImport(app));
    await t.test("node visuals draw in the page as shapes, icons and images", () => checkNodeVisuals(app));
    await t.test("the 3D view draws odd graphs and survives a failing teardown", () => checkThreeDOddGraphs(app));
  });
});
