// Where the simulation starts each node: at its remembered position, pinned,
// or on a sunflower spiral that spreads new nodes evenly around the origin.
const GOLDEN_ANGLE = Math.PI * (3 - Math.sqrt(5));
const SPIRAL_STEP = 18;

export function phyllotaxisPoint(index) {
  const angle = index * GOLDEN_ANGLE;
  const radius = SPIRAL_STEP * Math.sqrt(index + 0.5);
  return { x: Math.cos(angle) * radius, y: Math.sin(angle) * radius };
}

export function seedSimNodes(nodes, positions) {
  return nodes.map((node, index) => {
    const remembered = positions.get(node.id);
    if (remembered) return { ...node, x: remembered.x, y: remembered.y, fx: remembered.x, fy: remembered.y };
    return { ...node, ...phyllotaxisPoint(index) };
  });
}
