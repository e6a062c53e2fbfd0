// The curved connectors from the selection to the hub and from the hub to
// each card.
const MAX_BEND = 96;
const BEND_SHARE = 0.2;

// The point of the rectangle nearest to p.
export function clampToRect(rect, point) {
  return {
    x: Math.min(Math.max(point.x, rect.x), rect.x + rect.width),
    y: Math.min(Math.max(point.y, rect.y), rect.y + rect.height),
  };
}

export function rectCentre(rect) {
  return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
}

// A quadratic curve from a to b, bent to its left by min(0.2·|b − a|, 96).
export function curvePath(a, b) {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const length = Math.hypot(dx, dy) || 1;
  const bend = Math.min(BEND_SHARE * Math.hypot(dx, dy), MAX_BEND) / length;
  const control = { x: (a.x + b.x) / 2 - dy * bend, y: (a.y + b.y) / 2 + dx * bend };
  return `M${a.x} ${a.y}Q${control.x} ${control.y} ${b.x} ${b.y}`;
}

// From the selection's point to the hub.
export function stemPath(point, header) {
  return curvePath(point, clampToRect(header, point));
}

// From the hub's nearest point to the card's centre, to the card.
export function cardConnectorPath(header, card) {
  const from = clampToRect(header, rectCentre(card));
  return curvePath(from, clampToRect(card, from));
}
