import { isValidVisual } from './visual.js';

// What a node's glyph shows. Only a valid PNG data URL of the document ever
// becomes an image source; any other image visual falls back to the shape.
export function drawnKind(visual) {
  if (visual?.kind === 'image') return isValidVisual(visual) ? 'image' : 'shape';
  if (visual?.kind === 'icon') return 'icon';
  return 'shape';
}
