// Pages opened straight from disk, as a user opens an exported presentation:
// unpacked from its ZIP, then loaded from its file:// URL in Debian's
// Chromium (driven by playwright-core, in a network namespace of its own
// where the machine permits one, every request recorded) or in WebKitGTK's
// MiniBrowser (under WebKitWebDriver on an Xvfb screen of its own). Every
// process started here is ended by its id.
import { spawnSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";
import { Builder } from "selenium-webdriver";
import { desktopEnv, endProcess, logDir, safeName, startDriver, startXvfb, withTimeout } from "./harness.js";

const CHROMIUM = "/usr/bin/chromium";

// Unpacks `zip` into the folder `into`; answers the path of the HTML page
// in the ZIP's top folder (a presentation ZIP holds exactly one).
export function unpackPage(zip, into) {
  const unpacked = spawnSync("unzip", ["-q", "-o", zip, "-d", into], { encoding: "utf8" });
  if (unpacked.status !== 0) throw new Error(`unzip: ${unpacked.stderr || unpacked.status}`);
  const [top, ...more] = readdirSync(into);
  if (more.length > 0) throw new Error(`the ZIP holds more than one top folder: ${[top, ...more].join(", ")}`);
  const pages = readdirSync(join(into, top)).filter((name) => name.endsWith(".html"));
  if (pages.length !== 1) throw new Error(`the ZIP's folder holds ${pages.length} HTML pages`);
  return join(into, top, pages[0]);
}

// The command that starts a program without any network, or null where
// the machine permits no network namespace (then requests are only recorded).
function offlineCommand() {
  for (const args of [["-n"], ["-rn"]]) {
    if (spawnSync("unshare", [...args, "true"]).status === 0) return ["unshare", ...args];
  }
  return null;
}

// Playwright starts the browser from one executable: a script that starts
// Chromium inside the namespace, unless the page is `served` from a
// loopback server of the machine, which the namespace would not reach.
function chromiumExecutable(folder, served) {
  const offline = served ? null : offlineCommand();
  if (!offline) return { executablePath: CHROMIUM, offline: false };
  const script = join(folder, "chromium-offline");
  writeFileSync(script, `#!/bin/sh\nexec ${offline.join(" ")} ${CHROMIUM} "$@"\n`);
  chmodSync(script, 0o755);
  return { executablePath: script, offline: true };
}

// Opens in Chromium the page `file`, a path, or an http: address on a
// loopback server. Answers { page, requests, errors, offline, close }: the
// playwright page; every URL the browser requested, in order; the console
// errors and uncaught exceptions; whether the browser ran without a
// network; close() ends the browser.
export async function openInChromium(file, { viewport = { width: 1400, height: 900 } } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "pelorin-chromium-"));
  const served = file.startsWith("http:");
  const { executablePath, offline } = chromiumExecutable(folder, served);
  // WebGL through SwiftShader, since the test machine has no GPU.
  const browser = await chromium.launch({ executablePath, args: ["--enable-unsafe-swiftshader"], timeout: 60000 });
  const close = async () => {
    await withTimeout(browser.close(), 15000, "closing Chromium").catch(() => {});
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    const context = await browser.newContext({ viewport });
    const requests = [];
    const errors = [];
    context.on("request", (request) => requests.push(request.url()));
    const page = await context.newPage();
    page.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
    });
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(served ? file : pathToFileURL(file).href);
    return { page, requests, errors, offline, close };
  } catch (error) {
    await close();
    throw error;
  }
}

// The ids of a process's children and theirs, read before it is ended.
function descendants(pid) {
  let children = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      children = children.concat(readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").trim().split(/\s+/).filter(Boolean).map(Number));
    }
  } catch {
    return [];
  }
  return children.flatMap((child) => [child, ...descendants(child)]);
}

function miniBrowserPath() {
  for (const folder of readdirSync("/usr/lib")) {
    const path = join("/usr/lib", folder, "webkit2gtk-4.1/MiniBrowser");
    if (existsSync(path)) return path;
  }
  throw new Error("WebKitGTK's MiniBrowser is not installed (package libwebkit2gtk-4.1-0)");
}

// Opens the page `file` in WebKitGTK's MiniBrowser. Answers { driver, close }:
// the WebDriver session; close() ends the session and every process.
export async function openInMiniBrowser(file, { name = "minibrowser", screen = "1400x900" } = {}) {
  const folder = mkdtempSync(join(tmpdir(), "pelorin-minibrowser-"));
  mkdirSync(logDir, { recursive: true });
  const log = (kind) => join(logDir, `${safeName(name)}-${kind}.log`);
  const env = desktopEnv(folder);
  let xvfb;
  let webdriver;
  let driver;
  const close = async () => {
    if (driver) await withTimeout(driver.quit(), 10000, "ending the MiniBrowser session").catch(() => {});
    const left = webdriver ? descendants(webdriver.process.pid) : [];
    for (const pid of [...left, webdriver?.process.pid, xvfb?.process.pid]) await endProcess(pid);
    rmSync(folder, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  };
  try {
    xvfb = await startXvfb(screen, log("xvfb"));
    env.DISPLAY = xvfb.display;
    webdriver = await startDriver(env, log("driver"));
    const session = new Builder()
      .usingServer(webdriver.url)
      .withCapabilities({ browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary: miniBrowserPath(), args: ["--automation"] } })
      .build();
    await withTimeout(session.getSession(), 60000, "the MiniBrowser session");
    driver = session;
    await driver.get(pathToFileURL(file).href);
    return { driver, close };
  } catch (error) {
    await close();
    throw error;
  }
}
