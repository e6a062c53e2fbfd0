// The media origin's connections as the program holds them, read from
// /proc: window tests wait on these states rather than on a time.
import { readdirSync, readFileSync, readlinkSync } from "node:fs";
import { until } from "./harness.js";

// The test build closes media connections idle for 3 s; the waits below
// end on the state they wait for, and allow for a loaded machine.
const IDLE_PASSED = { timeout: 60000, interval: 250 };

// The rows of one of the program's socket tables (/proc/<pid>/net/<table>),
// split into their fields.
function tableRows(app, table) {
  const lines = readFileSync(`/proc/${app.pid}/net/${table}`, "utf8").split("\n").slice(1);
  return lines.map((line) => line.trim().split(/\s+/)).filter((fields) => fields.length > 1);
}

// The inodes of the sockets the program holds descriptors of.
function socketInodes(app) {
  const inodes = [];
  for (const fd of readdirSync(`/proc/${app.pid}/fd`)) {
    let target = "";
    try { target = readlinkSync(`/proc/${app.pid}/fd/${fd}`); } catch { continue; }
    const inode = /^socket:\[(\d+)\]$/.exec(target)?.[1];
    if (inode) inodes.push(inode);
  }
  return inodes;
}

// The program's socket descriptors other than its local (unix) and netlink
// ones: the media origin's listener and connections, and any socket that
// was shut down but never closed, which no table lists any more. The
// program's other descriptors (shared memory, the web process's channels)
// come and go with what WebKit draws, and so with the machine's speed.
export function networkDescriptors(app) {
  const UNIX_INODE = 6;
  const NETLINK_INODE = 9;
  const local = new Set([
    ...tableRows(app, "unix").map((fields) => fields[UNIX_INODE]),
    ...tableRows(app, "netlink").map((fields) => fields[NETLINK_INODE]),
  ]);
  return socketInodes(app).filter((inode) => !local.has(inode)).length;
}

// The connections the media origin of `origin` holds open in the program:
// its descriptors of TCP sockets whose own end is the origin's port, the
// listening one aside.
export function originConnections(app, origin) {
  const port = Number(new URL(origin).port).toString(16).toUpperCase().padStart(4, "0");
  const LISTEN = "0A";
  const served = new Set();
  for (const table of ["tcp", "tcp6"]) {
    for (const fields of tableRows(app, table)) {
      if (fields.length > 9 && fields[1].endsWith(`:${port}`) && fields[3] !== LISTEN) served.add(fields[9]);
    }
  }
  return socketInodes(app).filter((inode) => served.has(inode)).length;
}

// Once every media connection has been closed for being idle: the
// program's network descriptors then.
export const levelWithNoMediaConnection = (app, origin) =>
  until(() => (originConnections(app, origin) === 0 ? networkDescriptors(app) : null), {
    ...IDLE_PASSED,
    what: "every media connection closed for being idle",
  });

