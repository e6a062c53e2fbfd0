// Files a user picks in the window tests, written by the tests into their
// own folders: a PDF and a photo under the names a user gives them, a short
// recording with its word-timed transcript, a PDF and a picture of about
// 20 MB each, and small PNG pictures.
import { randomBytes } from "node:crypto";
import { copyFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { crc32, deflateSync } from "node:zlib";
import { transcriptFile } from "./transcript-fixture.js";

const demoFile = (path) => new URL(`../../demo/assets/${path}`, import.meta.url);

// Seconds of silence as a WAV file (8 kHz, 16-bit mono).
export function silentWav(seconds) {
  const samples = 8000 * seconds;
  const bytes = Buffer.alloc(44 + samples * 2);
  bytes.write("RIFF", 0);
  bytes.writeUInt32LE(36 + samples * 2, 4);
  bytes.write("WAVEfmt ", 8);
  bytes.writeUInt32LE(16, 16);
  bytes.writeUInt16LE(1, 20);
  bytes.writeUInt16LE(1, 22);
  bytes.writeUInt32LE(8000, 24);
  bytes.writeUInt32LE(16000, 28);
  bytes.writeUInt16LE(2, 32);
  bytes.writeUInt16LE(16, 34);
  bytes.write("data", 36);
  bytes.writeUInt32LE(samples * 2, 40);
  return bytes;
}

// A rendering PDF and a real photo, named as a user may name them; answers
// their paths.
export function writeDocuments(folder) {
  const pdf = join(folder, "café résumé.pdf");
  const photo = join(folder, "photo.jpg");
  copyFileSync(demoFile("documents/fire-brigade-incident-report.pdf"), pdf);
  copyFileSync(demoFile("images/boathouse-ruins-morning-after.jpg"), photo);
  return { pdf, photo };
}

// Words one after another, each 700 ms long, from the start.
export const RECORDING_WORDS = ["The", "tide", "came", "in", "early", "that", "night"];
const RECORDING_TEXT = `${RECORDING_WORDS.join(" ")}.`;

// Six seconds of recording as `name`, its transcript as "transcript.json",
// and a transcript that names another recording; answers their paths.
export function writeRecording(folder, name = "harbour.wav") {
  const audio = join(folder, name);
  const transcript = join(folder, "transcript.json");
  const mismatched = join(folder, "other-transcript.json");
  writeFileSync(audio, silentWav(6));
  const words = RECORDING_WORDS.map((word, index) => [word, index * 700, index * 700 + 650]);
  const passages = [{ speakerName: "Harbour master", text: RECORDING_TEXT, words }];
  writeFileSync(transcript, JSON.stringify(transcriptFile(name, 6000, passages)));
  writeFileSync(mismatched, JSON.stringify(transcriptFile("pier.wav", 6000, passages)));
  return { audio, transcript, mismatched };
}

// A PDF of `pages` pages of dark text on white, each page's content padded
// with a comment so that the file weighs about `bytes`.
function largePdf(pages, bytes) {
  const padding = "%" + "x".repeat(Math.max(0, Math.floor(bytes / pages) - 2000)) + "\n";
  const objects = ["<< /Type /Catalog /Pages 2 0 R >>", "", "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"];
  const kids = [];
  for (let page = 1; page <= pages; page += 1) {
    const lines = Array.from({ length: 20 }, (_, line) => `(Page ${page} of the long report, line ${line + 1}) Tj 0 -30 Td`);
    const content = `BT /F1 20 Tf 60 740 Td ${lines.join(" ")} ET\n${padding}`;
    objects.push(`<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ${objects.length + 2} 0 R >>`);
    kids.push(`${objects.length} 0 R`);
    objects.push(`<< /Length ${Buffer.byteLength(content)} >>\nstream\n${content}endstream`);
  }
  objects[1] = `<< /Type /Pages /Kids [${kids.join(" ")}] /Count ${pages} >>`;
  let text = "%PDF-1.4\n";
  const offsets = objects.map((body, index) => {
    const offset = Buffer.byteLength(text);
    text += `${index + 1} 0 obj\n${body}\nendobj\n`;
    return offset;
  });
  const xref = Buffer.byteLength(text);
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  text += offsets.map((offset) => `${String(offset).padStart(10, "0")} 00000 n \n`).join("");
  text += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(text, "latin1");
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "latin1"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A PNG of `width` by `height` 8-bit RGB pixels from `rows`, each row led
// by its filter byte.
function rgbPng(width, height, rows, deflateOptions = {}) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, pngChunk("IHDR", header), pngChunk("IDAT", deflateSync(rows, deflateOptions)),
    pngChunk("IEND", Buffer.alloc(0))]);
}

// A small opaque PNG of the given size, in one colour ([red, green, blue]);
// `stored`: without compression, as some encoders write it.
export function pngBytes(width, height, { colour = [200, 80, 40], stored = false } = {}) {
  const row = Buffer.from([0, ...Array(width).fill(colour).flat()]);
  return rgbPng(width, height, Buffer.concat(Array.from({ length: height }, () => row)), stored ? { level: 0 } : {});
}

// A square RGB picture of noise, stored without compression so that it
// weighs about `bytes`.
export function largePng(bytes) {
  const side = Math.floor(Math.sqrt(bytes / 3));
  const rows = randomBytes(side * (side * 3 + 1));
  for (let row = 0; row < side; row += 1) rows[row * (side * 3 + 1)] = 0;
  return rgbPng(side, side, rows, { level: 0 });
}

// A PDF of 200 pages and a picture, each over 20,000,000 bytes; answers
// their paths.
export function writeLargeDocuments(folder) {
  const pdf = join(folder, "long report.pdf");
  const picture = join(folder, "survey.png");
  writeFileSync(pdf, largePdf(200, 20_500_000));
  writeFileSync(picture, largePng(20_500_000));
  return { pdf, picture };
}
