// Files a user picks in the window tests, written by the tests into their
// own folders: a PDF and a photo under the names a user gives them, and a
// short recording with its word-timed transcript.
import { copyFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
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
