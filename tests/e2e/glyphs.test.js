// Every character beyond ASCII that the page's own texts use is drawn from
// some installed font, never as the box of a glyph that no font has.
import { test } from "node:test";
import assert from "node:assert/strict";
import { withApp } from "./harness.js";
import { pageCharacters } from "./page-characters.js";

// Draws each character in the font of the toolbar's "＋ Node" button and
// answers those drawn exactly as U+0378, which no font has; the first two
// entries check the method itself: another unassigned character draws the
// same box, and "A" does not.
const FALLING_BACK = `
  const [characters] = arguments;
  const style = getComputedStyle(document.getElementById("add-node-tool"));
  const canvas = document.createElement("canvas");
  canvas.width = 96;
  canvas.height = 96;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  const drawn = (character) => {
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.font = style.fontWeight + " 48px " + style.fontFamily;
    context.textBaseline = "middle";
    context.fillText(character, 16, 48);
    return context.getImageData(0, 0, canvas.width, canvas.height).data.join(",") + "|" + context.measureText(character).width;
  };
  const missing = drawn("\\u0378");
  return {
    method: [drawn("\\u0379") === missing, drawn("A") !== missing],
    fallingBack: characters.filter((character) => drawn(character) === missing),
  };`;

test("the page's characters beyond ASCII are drawn from installed fonts", async (t) => {
  const characters = pageCharacters();
  assert.ok(characters.includes("＋") && characters.includes("⌗"), characters.join(" "));
  await withApp(t, { screen: "1920x1080" }, async (app) => {
    const { method, fallingBack } = await app.script(FALLING_BACK, characters);
    assert.deepEqual(method, [true, true], "the missing-glyph box is recognised");
    assert.deepEqual(fallingBack, [], `drawn as the missing-glyph box: ${fallingBack.join(" ")}`);
  });
});
