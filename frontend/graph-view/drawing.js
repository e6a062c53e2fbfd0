import { activateOnKeys } from '../dom/activate-keys.js';
import { svgElement } from '../dom/svg.js';
import { drawnKind } from '../visuals/drawn-kind.js';
import { nodeVisualSvg } from '../visuals/glyph.js';
import { arrowPath, edgeLabelPoint, nodeRadius } from './edge-geometry.js';
import { labelLines } from './labels.js';

// The SVG items of the 2D drawing and the frame that moves them. Glyphs are
// drawn at the reference size 15.
const GLYPH_SIZE = 15;
const LABEL_OFFSET = 12;
const LABEL_LINE_HEIGHT = 14;
const HALO_SCALE = 1.6;

function itemGroup(className) {
  return svgElement('g', { class: className, 'data-id': '', tabindex: 0, role: 'button', 'aria-label': '' });
}

// A copy of the prototype group, named for its item.
function cloneGroup(prototype, id, ariaLabel) {
  const group = prototype.cloneNode(true);
  group.setAttribute('data-id', id);
  group.setAttribute('aria-label', ariaLabel);
  return group;
}

function edgePrototype(type) {
  const group = itemGroup('graph-edge');
  const label = svgElement('text', { class: 'edge-label', 'text-anchor': 'middle' });
  label.textContent = type.label;
  group.append(
    svgElement('line', { class: 'line', stroke: type.color }),
    svgElement('line', { class: 'hit' }),
    svgElement('path', { d: '', fill: type.color }),
    label,
  );
  return group;
}

// Everything of a node's group but its label's lines.
function nodePrototype(appearance) {
  const { size, color, visual } = appearance;
  const group = itemGroup('graph-node');
  const glyph = svgElement('g', { transform: `scale(${size / GLYPH_SIZE})` });
  glyph.append(nodeVisualSvg(appearance));
  group.append(svgElement('circle', { class: 'halo', r: HALO_SCALE * size, stroke: color }), glyph);
  if (drawnKind(visual) === 'shape') {
    group.append(svgElement('circle', { r: 4, fill: '#ffffff', opacity: 0.8, 'pointer-events': 'none' }));
  }
  group.append(svgElement('text', { 'text-anchor': 'middle', y: nodeRadius(size) + LABEL_OFFSET }));
  return group;
}

function fillLabel(text, label) {
  labelLines(label).forEach((line, index) => {
    const tspan = svgElement('tspan', { x: 0, dy: index === 0 ? 0 : LABEL_LINE_HEIGHT });
    tspan.textContent = line;
    text.append(tspan);
  });
}

// One drawing's items, each cloned from a prototype of its edge type or of
// its node's look: a clone copies a group's elements and attributes at
// once, far faster than making each element anew, and an icon's markup is
// parsed once per look rather than once per node.
export function createItemFactory() {
  const edgePrototypes = new Map();
  // By visual, then by size, shape and colour.
  const nodePrototypes = new Map();

  function prototypeOfEdge(type) {
    if (!edgePrototypes.has(type)) edgePrototypes.set(type, edgePrototype(type));
    return edgePrototypes.get(type);
  }

  function prototypeOfNode(appearance) {
    if (!nodePrototypes.has(appearance.visual)) nodePrototypes.set(appearance.visual, new Map());
    const looks = nodePrototypes.get(appearance.visual);
    const key = `${appearance.size} ${appearance.shape} ${appearance.color}`;
    if (!looks.has(key)) looks.set(key, nodePrototype(appearance));
    return looks.get(key);
  }

  // ends: {source, target} simulation nodes (either may be missing) and the
  // target's effective size; type: the edge type.
  function edgeItem(edge, type, ends, onSelect) {
    const ariaLabel = [ends.source?.label ?? '', type.label, ends.target?.label ?? ''].join(' ');
    const group = cloneGroup(prototypeOfEdge(type), edge.id, ariaLabel);
    const [line, hit, arrow, label] = group.children;
    group.addEventListener('click', (event) => {
      event.stopPropagation();
      onSelect();
    });
    activateOnKeys(group, onSelect);
    return { id: edge.id, group, line, hit, arrow, label, ...ends, directed: type.directed === true };
  }

  // appearance: the node's effective appearance; handlers: onPress(event), onSelect().
  function nodeItem(simNode, type, appearance, handlers) {
    const group = cloneGroup(prototypeOfNode(appearance), simNode.id, `${simNode.label}, ${type.label}`);
    fillLabel(group.lastChild, simNode.label);
    group.addEventListener('pointerdown', handlers.onPress);
    activateOnKeys(group, handlers.onSelect);
    return { group, node: simNode };
  }

  return { edgeItem, nodeItem };
}

function setLine(line, source, target) {
  line.setAttribute('x1', source.x);
  line.setAttribute('y1', source.y);
  line.setAttribute('x2', target.x);
  line.setAttribute('y2', target.y);
}

// WebKit lays out a node's label again whenever its group's transform is
// written, even with the same value, so a frame writes only what moved:
// while a node is dragged, that node and its links. `drawn` holds the
// coordinates an item was last drawn at.
function movedSinceDrawn(item, coordinates) {
  if (item.drawn && item.drawn.every((value, index) => value === coordinates[index])) return false;
  item.drawn = coordinates;
  return true;
}

function drawEdge(item) {
  const { source, target } = item;
  if (!movedSinceDrawn(item, [source.x, source.y, target.x, target.y])) return;
  setLine(item.line, source, target);
  setLine(item.hit, source, target);
  if (item.directed) item.arrow.setAttribute('d', arrowPath(source, target, item.targetSize));
  const labelPoint = edgeLabelPoint(source, target);
  item.label.setAttribute('x', labelPoint.x);
  item.label.setAttribute('y', labelPoint.y);
}

// Moves every drawn item to its simulation node and remembers each node's
// position, so that the next drawing pins it there.
export function drawFrame(nodeItems, edgeItems, positions) {
  for (const item of nodeItems) {
    const { group, node } = item;
    if (movedSinceDrawn(item, [node.x, node.y])) group.setAttribute('transform', `translate(${node.x} ${node.y})`);
    positions.set(node.id, { x: node.x, y: node.y });
  }
  for (const item of edgeItems) {
    if (item.source && item.target) drawEdge(item);
  }
}
