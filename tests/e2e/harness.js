// The real window under test: one Xvfb screen, one WebKitWebDriver and one
// session of the automation build per test, on a fresh data folder. Every
// process started here is ended by its id; logs go to files, never into the
// test runner's pipes; a failing test leaves a screenshot.
import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import {
  appendFileSync, mkdirSync, mkdtempSync, openSync, closeSync, readdirSync, readFileSync, existsSync, rmSync, statSync, writeFileSync,
} from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";
import { Builder } from "selenium-webdriver";

const repository = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const buildDir = resolve(repository, process.env.PELORIN_BUILD_DIR ?? "build");
export const program = join(buildDir, "pelorin-graph-automation");
const windowHelper = join(buildDir, "pelorin-x11-window");
const commandRunner = join(buildDir, "command-runner");
const engineThreadCheck = join(buildDir, "pelorin-engine-thread-check.so");
const launcher = join(repository, "tests/e2e/launch-recorded.sh");
export const outputDir = join(repository, "test-output/e2e");
export const logDir = join(outputDir, "logs");

export const WINDOW_TITLE = "Pelorin Graph";

export async function until(condition, { timeout = 15000, interval = 100, what = "condition" } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await condition();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await sleep(interval);
  }
}

export function withTimeout(promise, ms, what) {
  let timer;
  const timeout = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} took longer than ${ms} ms`)), ms);
  });
  return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

function freePort() {
  return new Promise((done, fail) => {
    const server = createServer();
    server.on("error", fail);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => done(port));
    });
  });
}

export function safeName(text) {
  return text.replace(/[^A-Za-z0-9._-]+/g, "-").slice(0, 120);
}

// A zombie has ended; only its parent has yet to collect its status.
export function isAlive(pid) {
  try {
    process.kill(pid, 0);
  } catch {
    return false;
  }
  try {
    return !/^\d+ \(.*\) Z/s.test(readFileSync(`/proc/${pid}/stat`, "utf8"));
  } catch {
    return false;
  }
}

// The processes that `pid` started and that have not ended yet.
export function childrenOf(pid) {
  const childrenOfTask = (task) => {
    try {
      return readFileSync(`/proc/${pid}/task/${task}/children`, "utf8");
    } catch {
      return "";  // the thread ended meanwhile
    }
  };
  return readdirSync(`/proc/${pid}/task`).map(childrenOfTask).join(" ").split(/\s+/).filter(Boolean).map(Number);
}

// The name the kernel keeps of a process (its first 15 characters), or
// null once it has ended.
export function commandOf(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return null;
  }
}

export async function endProcess(pid) {
  if (!pid || !isAlive(pid)) return;
  try {
    process.kill(pid, "SIGKILL");
  } catch {
    // already gone
  }
  for (let waited = 0; waited < 5000 && isAlive(pid); waited += 50) await sleep(50);
}

export const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// Every file under `folder`, by its path inside it, with the SHA-256 of its
// bytes: two equal fingerprints mean that nothing under it changed.
export function fingerprint(folder) {
  return Object.fromEntries(
    readdirSync(folder, { recursive: true, withFileTypes: true })
      .filter((entry) => entry.isFile())
      .map((entry) => join(entry.parentPath ?? entry.path, entry.name))
      .sort()
      .map((path) => [relative(folder, path), sha256(readFileSync(path))]),
  );
}

// Something that must not happen: runs `action`, waits `ms` (well beyond
// the autosave's delay) and asserts that nothing under `folder` changed.
export async function assertNothingWritten(folder, action, ms = 2000) {
  const before = fingerprint(folder);
  await action();
  await sleep(ms);
  assert.deepEqual(fingerprint(folder), before, `nothing under ${folder} changes`);
}

// Every entry under `folder` with its size, one a line, for a failure's
// record.
function folderListing(folder) {
  if (!existsSync(folder)) return `${folder}: missing`;
  return readdirSync(folder, { recursive: true, withFileTypes: true })
    .map((entry) => join(entry.parentPath ?? entry.path, entry.name))
    .sort()
    .map((path) => {
      const stat = statSync(path, { throwIfNoEntry: false });
      return `${relative(folder, path)}\t${stat?.isDirectory() ? "folder" : stat?.size}`;
    })
    .join("\n");
}

function startLogged(command, args, { env, log, extraStdio = [] }) {
  const fd = openSync(log, "a");
  const child = spawn(command, args, { env, stdio: ["ignore", fd, fd, ...extraStdio] });
  closeSync(fd);
  return child;
}

export async function startXvfb(screen, log) {
  const xvfb = startLogged("Xvfb", ["-displayfd", "3", "-screen", "0", `${screen}x24`, "-nolisten", "tcp"], {
    env: process.env,
    log,
    extraStdio: ["pipe"],
  });
  const display = await withTimeout(
    new Promise((done, fail) => {
      let text = "";
      xvfb.stdio[3].on("data", (chunk) => {
        text += chunk;
        if (text.includes("\n")) done(`:${text.trim()}`);
      });
      xvfb.on("exit", (code) => fail(new Error(`Xvfb ended with ${code}`)));
    }),
    10000,
    "Xvfb start",
  );
  xvfb.stdio[3].destroy();
  return { process: xvfb, display };
}

// `args`: more of WebKitWebDriver's arguments (--target, say).
export async function startDriver(env, log, args = []) {
  const port = await freePort();
  const driver = startLogged("WebKitWebDriver", [`--port=${port}`, ...args], { env, log });
  const url = `http://127.0.0.1:${port}`;
  await until(async () => (await fetch(`${url}/status`)).ok, { timeout: 10000, what: "WebKitWebDriver" });
  return { process: driver, url };
}

// The environment of a GTK program on the test's X screen, keeping its
// data, cache and configuration inside `folder`.
export function desktopEnv(folder) {
  const env = {
    ...process.env,
    XDG_DATA_HOME: join(folder, "data"),
    XDG_CACHE_HOME: join(folder, "cache"),
    XDG_CONFIG_HOME: join(folder, "config"),
    GDK_BACKEND: "x11",
    NO_AT_BRIDGE: "1",
    // WebKit's GPU helpers outlive the program briefly; without a shader
    // cache they have nothing to write into the folder being removed.
    MESA_SHADER_CACHE_DISABLE: "true",
    // Under Xvfb the only GL is Mesa's software rasteriser, and Debian 12's
    // (Mesa 22.3) now and then crashes in one of WebKit's GPU painting
    // worker threads ("SkiaGPUWorker ... segfault ... in swrast_dri.so" in
    // the kernel's log), ending the page's web process mid-test. With no GPU
    // painting threads asked for, WebKit starts none of those workers.
    WEBKIT_SKIA_GPU_PAINTING_THREADS: "0",
  };
  delete env.WAYLAND_DISPLAY;
  return env;
}

const INSPECTOR_PORT_TAKEN = "Failed to start remote inspector server";
const START_ATTEMPTS = 3;

const occurrences = (file, text) => (existsSync(file) ? readFileSync(file, "utf8").split(text).length - 1 : 0);

// A running program under test.
// `env`: more of the program's environment (GALLIUM_DRIVER, say).
export class App {
  constructor({ screen, name, env = {} }) {
    this.screen = screen;
    this.name = safeName(name);
    this.folder = mkdtempSync(join(tmpdir(), "pelorin-e2e-"));
    this.record = join(this.folder, "record");
    this.dialogs = join(this.folder, "dialogs");
    mkdirSync(this.record);
    mkdirSync(this.dialogs);
    mkdirSync(logDir, { recursive: true });
    this.env = {
      ...desktopEnv(this.folder),
      PELORIN_E2E_PROGRAM: program,
      PELORIN_E2E_RECORD: this.record,
      PELORIN_TEST_DIALOGS: this.dialogs,
      // Every program under test ends at once, and its test fails, when it
      // releases an object of the web engine off the main thread.
      PELORIN_E2E_PRELOAD: engineThreadCheck,
      PELORIN_ENGINE_CHECK_REPORT: join(this.record, "engine-thread-fault"),
      ...env,
    };
  }

  log(kind) {
    return join(logDir, `${this.name}-${kind}.log`);
  }

  async start() {
    this.xvfb = await startXvfb(this.screen, this.log("xvfb"));
    this.env.DISPLAY = this.xvfb.display;
    for (let attempt = 1; !this.driver; attempt += 1) {
      try {
        await this.startSession();
      } catch (error) {
        if (!error.inspectorPortTaken || attempt === START_ATTEMPTS) throw error;
        await this.endStartedProgram();
      }
    }
    await this.waitReady();
    return this;
  }

  // WebKitWebDriver picks a free port for the program's inspector server and
  // hands it over in the program's environment; a connection made meanwhile
  // may take it as its source port, and the session then never starts. The
  // driver's log says so at once, and the program is started again.
  async startSession() {
    const log = this.log("driver");
    const taken = occurrences(log, INSPECTOR_PORT_TAKEN);
    this.webdriver = await startDriver(this.env, log);
    const session = new Builder()
      .usingServer(this.webdriver.url)
      .withCapabilities({
        browserName: "pelorin-graph",
        "webkitgtk:browserOptions": { binary: launcher, args: [] },
      })
      .build();
    // The driver is a promise of itself too, which rejects with the session
    // when the driver is ended on purpose below.
    session.catch(() => {});
    let watching = true;
    const portTaken = (async () => {
      for (; watching; await sleep(100)) {
        if (occurrences(log, INSPECTOR_PORT_TAKEN) > taken) {
          throw Object.assign(new Error("the program's inspector port was taken"), { inspectorPortTaken: true });
        }
      }
    })();
    try {
      // Without automation in the program the request would hang for minutes.
      await Promise.race([withTimeout(session.getSession(), 60000, "the WebDriver session"), portTaken]);
    } finally {
      watching = false;
      portTaken.catch(() => {});
    }
    this.driver = session;
  }

  // The program of a session that never started, with its driver; what the
  // launcher recorded of it goes too.
  async endStartedProgram() {
    await this.endProgramAndDriver();
    for (const name of ["started-at", "launcher-pid", "pid", "status"]) rmSync(join(this.record, name), { force: true });
  }

  async endProgramAndDriver() {
    await endProcess(this.pid);
    await endProcess(Number(this.readRecord("launcher-pid")));
    await endProcess(this.webdriver?.process.pid);
  }

  // The id of the web view's network process, which fetches and writes
  // downloads: the program's child named "WebKitNetworkPr" (the kernel keeps
  // 15 characters of a name).
  networkProcess() {
    const found = childrenOf(this.pid).filter((child) => commandOf(child) === "WebKitNetworkPr");
    assert.equal(found.length, 1, "one network process");
    return found[0];
  }

  // The ids of the web view's web processes, which run the page: the
  // program's children named "WebKitWebProces".
  webProcesses() {
    return childrenOf(this.pid).filter((child) => commandOf(child) === "WebKitWebProces");
  }

  // Ends the page's web processes as a crash would, and waits until they
  // have ended.
  async killWebProcesses() {
    const web = this.webProcesses();
    assert.ok(web.length > 0, "a web process");
    for (const pid of web) process.kill(pid, "SIGKILL");
    await until(() => web.every((pid) => !isAlive(pid)), { what: "the page's web process to end" });
  }

  // WebKit ends the automation session when the web view's network process
  // ends, though the page lives on: a second WebKitWebDriver attached to the
  // program's inspector server, as the first one set it, gives a session on
  // the same page.
  async reattach() {
    const environment = readFileSync(`/proc/${this.pid}/environ`, "utf8").split("\0");
    const server = environment.find((entry) => entry.startsWith("WEBKIT_INSPECTOR_SERVER="))?.split("=")[1];
    assert.ok(server, "the program's inspector server");
    // The ended session is not asked to quit: its WebKitWebDriver would end
    // the program's launcher, which records its exit status.
    await endProcess(this.attached?.process.pid);
    this.attached = await startDriver(this.env, this.log("driver-attached"), [`--target=${server}`]);
    const session = new Builder().usingServer(this.attached.url).withCapabilities({ browserName: "pelorin-graph" }).build();
    await withTimeout(session.getSession(), 60000, "the attached WebDriver session");
    this.driver = session;
  }

  // The page has loaded and its close listener is registered.
  async waitReady() {
    await until(() => this.script('return document.getElementById("app")?.dataset.ready === "true"'), {
      timeout: 20000,
      what: "the page to listen",
    });
  }

  script(body, ...args) {
    return this.driver.executeScript(body, ...args);
  }

  asyncScript(body, ...args) {
    return this.driver.executeAsyncScript(body, ...args);
  }

  readRecord(name) {
    const file = join(this.record, name);
    return existsSync(file) ? readFileSync(file, "utf8").trim() : null;
  }

  get pid() {
    return Number(this.readRecord("pid"));
  }

  get exitStatus() {
    return this.readRecord("status");
  }

  // What the preloaded check found, or null.
  get engineThreadFault() {
    return this.readRecord("engine-thread-fault");
  }

  get libraryRoot() {
    return join(this.env.XDG_DATA_HOME, "com.pelorinworks.graph.prototype/prototype");
  }

  get libraryLock() {
    return join(this.libraryRoot, "library.lock");
  }

  // Whether another process could take the library lock now.
  lockIsFree() {
    return spawnSync("flock", ["-n", this.libraryLock, "true"]).status === 0;
  }

  // Queues the answer of the next native dialog: true or false for a
  // question, a list of paths for a picker.
  answerDialog(answer) {
    appendFileSync(join(this.dialogs, "answers.jsonl"), `${JSON.stringify(answer)}\n`);
  }

  // Queues an answer that keeps its dialog open, the page live, until
  // releaseDialog().
  holdDialog(answer) {
    this.answerDialog({ hold: answer });
  }

  // The text of the page's confirmation once it is open; it is then
  // accepted when `agree`, else dismissed.
  async answerConfirm(agree) {
    const question = await until(() => this.driver.switchTo().alert(), { what: "a confirmation" });
    const text = await question.getText();
    await (agree ? question.accept() : question.dismiss());
    return text;
  }

  // An unclean exit: the program killed by its id, its session let go.
  // The web view's processes end with it, leaving nothing behind.
  async crash() {
    const pid = this.pid;
    const children = childrenOf(pid);
    process.kill(pid, "SIGKILL");
    await until(() => !isAlive(pid), { what: "the killed program to end" });
    await until(() => children.every((child) => !isAlive(child)), { what: "the killed program's web processes to end" });
    await withTimeout(this.driver.quit(), 10000, "ending the session").catch(() => {});
    this.driver = null;
  }

  releaseDialog() {
    writeFileSync(join(this.dialogs, "release"), "");
  }

  // Whether the held dialog has taken its release and answered.
  dialogReleased() {
    return !existsSync(join(this.dialogs, "release"));
  }

  // The native dialogs asked so far, oldest first.
  askedDialogs() {
    const file = join(this.dialogs, "asked.jsonl");
    return existsSync(file) ? readFileSync(file, "utf8").trim().split("\n").map((line) => JSON.parse(line)) : [];
  }

  // The text of the X clipboard of this screen.
  clipboardText() {
    const result = spawnSync("xclip", ["-o", "-selection", "clipboard"], { env: this.env, encoding: "utf8", timeout: 5000 });
    if (result.status !== 0) throw new Error(`xclip: ${result.stderr || result.status}`);
    return result.stdout;
  }

  // Runs the X11 helper on this screen; answers its output lines.
  windowHelper(command, ...args) {
    const result = spawnSync(windowHelper, [command, WINDOW_TITLE, ...args.map(String)], { env: this.env, encoding: "utf8" });
    if (result.status !== 0) throw new Error(`${command}: ${result.stderr || result.status}`);
    return result.stdout.trim().split("\n").filter(Boolean);
  }

  windowCount() {
    return Number(this.windowHelper("count")[0]);
  }

  // A real click of mouse `button` (1 left, 3 right) at (x, y) of the
  // window, and real key presses (X key names: "Down", "Return"), through
  // the X server as a user's hand gives them: WebDriver's own input never
  // reaches what GTK draws itself, such as the web view's context menu.
  xClick(x, y, button = 1) {
    this.windowHelper("click", Math.round(x), Math.round(y), button);
  }

  xKeys(...names) {
    this.windowHelper("key", ...names);
  }

  // How many pop-up windows (menus, tooltips) the screen shows.
  popupCount() {
    return Number(this.windowHelper("popups")[0]);
  }

  async screenshot(label) {
    if (!this.driver) return;
    mkdirSync(outputDir, { recursive: true });
    // The capture shows the last painted frame: wait for the page's changes
    // to be painted first (the first frame of a drawing can take a while);
    // a page that no longer answers, after a failure, is captured as it is.
    await withTimeout(
      this.asyncScript("const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));"),
      10000,
      "a painted frame",
    ).catch(() => {});
    const png = await withTimeout(this.driver.takeScreenshot(), 10000, "screenshot");
    writeFileSync(join(outputDir, `${this.name}-${safeName(label)}.png`), png, "base64");
  }

  async stop() {
    if (this.driver) {
      // A session ended while a confirmation is open never ends.
      await withTimeout(this.driver.switchTo().alert().then((question) => question.dismiss()), 5000, "dismissing").catch(() => {});
      await withTimeout(this.driver.quit(), 10000, "ending the session").catch(() => {});
      this.driver = null;
    }
    await this.endProgramAndDriver();
    await endProcess(this.attached?.process.pid);
    await endProcess(this.xvfb?.process.pid);
    // WebKit's helper processes notice the program's end a moment later and
    // may still write into its cache while the folder is being removed.
    rmSync(this.folder, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  }
}

// Runs the application's commands on the library at `root` through the
// command runner (see the README), before or after a program used it;
// answers the runner's output lines.
export function runCommands(root, lines, args = []) {
  // The runner echoes what it saved: a graph with large pictures is long.
  const result = spawnSync(commandRunner, ["--root", root, ...args], {
    input: `${lines.join("\n")}\n`,
    encoding: "utf8",
    maxBuffer: 256 * 1024 * 1024,
  });
  if (result.status !== 0) throw new Error(`command-runner: ${result.stderr || result.status}`);
  return result.stdout.trim().split("\n");
}

// Runs `body` with the program started, after `prepare` (app) has made
// what the program should find in its data folder; keeps a screenshot when
// it fails and always ends every process.
async function runStarted(app, body, prepare) {
  try {
    await prepare?.(app);
    await app.start();
    await body(app);
    assert.equal(app.engineThreadFault, null);
  } catch (error) {
    if (app.engineThreadFault) error.message = `${app.engineThreadFault}\n${error.message}`;
    await app.screenshot("failure").catch(() => {});
    mkdirSync(outputDir, { recursive: true });
    writeFileSync(join(outputDir, `${app.name}-data.txt`), `${folderListing(app.env.XDG_DATA_HOME)}\n`);
    throw error;
  } finally {
    await app.stop();
  }
}

export function withApp(t, { prepare, ...options }, body) {
  return runStarted(new App({ name: t.name, ...options }), body, prepare);
}

// The same with a second program on the library of `app`, whose own
// process has ended; `prepare` (again) runs before it starts, to queue the
// answers of dialogs asked at start-up, say.
export function withAppAgain(app, name, { env = {}, prepare } = {}, body) {
  const again = new App({ screen: app.screen, name, env });
  again.env.XDG_DATA_HOME = app.env.XDG_DATA_HOME;
  return runStarted(again, body, prepare);
}

// Counts the pixels of a screenshot of the window in `rect` ([left, top,
// width, height]) by the category that `classify` gives each, a function
// source (r, g, b) → name or null; pixels inside the `skip` rectangles are
// left out. The page decodes the PNG. Answers {name: share of the counted
// pixels} and the number counted.
export async function screenshotPixels(app, rect, classify, skip = []) {
  const png = await app.driver.takeScreenshot();
  return app.asyncScript(
    `const done = arguments[arguments.length - 1];
     const [png, [left, top, width, height], skip] = arguments;
     const classify = ${classify};
     const image = new Image();
     image.src = "data:image/png;base64," + png;
     image.decode().then(() => {
       const canvas = document.createElement("canvas");
       canvas.width = image.naturalWidth;
       canvas.height = image.naturalHeight;
       const context = canvas.getContext("2d");
       context.drawImage(image, 0, 0);
       const { data } = context.getImageData(left, top, width, height);
       const skipped = (x, y) => skip.some(([sx, sy, sw, sh]) => x >= sx && x < sx + sw && y >= sy && y < sy + sh);
       const counts = {};
       let counted = 0;
       for (let y = 0; y < height; y += 1) {
         for (let x = 0; x < width; x += 1) {
           if (skipped(left + x, top + y)) continue;
           const at = (y * width + x) * 4;
           counted += 1;
           const name = classify(data[at], data[at + 1], data[at + 2]);
           if (name) counts[name] = (counts[name] ?? 0) + 1;
         }
       }
       const shares = Object.fromEntries(Object.entries(counts).map(([name, count]) => [name, count / counted]));
       done({ shares, counted, counts });
     }, (error) => done({ error: String(error) }));`,
    png,
    rect,
    skip,
  );
}

// Where a figure of the run is kept.
export function keepFigure(name, text) {
  mkdirSync(outputDir, { recursive: true });
  writeFileSync(join(outputDir, name), `${text}\n`);
}

export { sleep };
