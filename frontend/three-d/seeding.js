// Where the 3D nodes start, and the two forces the page sets on the 3D
// simulation.
const SPIRAL_ANGLE_STEP = 2.4;
const SPIRAL_RADIUS_X = 130;
const SPIRAL_RADIUS_Y = 110;
const DEPTH_RANGE = 130;
const DEPTH_OFFSET = 65;

const CHARGE_STRENGTH = -290;
const LINK_DISTANCE = 115;

// A depth from −65 to 64 that depends only on the id, so that a graph opens
// with the same relief every time. The hash runs in doubles without integer
// wrap-around; a character beyond the Basic Multilingual Plane counts once,
// by its first UTF-16 unit. An id of about 207 characters or more overflows
// the hash and has no depth (NaN): the 3D library then seeds that node's
// three coordinates itself.
export function idDepth(id) {
  let hash = 0;
  for (const character of String(id)) hash = hash * 31 + character.charCodeAt(0);
  return (hash % DEPTH_RANGE) - DEPTH_OFFSET;
}

// One 3D node per graph node, in node order: at its remembered 3D position,
// pinned there; else at its remembered 2D position (or on a spiral) at the
// depth of its id, free to move.
export function seed3DNodes(nodes, positions3d, positions2d) {
  return nodes.map((node, index) => {
    const seeded = { id: node.id, label: node.label, typeId: node.typeId };
    const remembered = positions3d.get(node.id);
    if (remembered) {
      const { x, y, z } = remembered;
      return { ...seeded, x, y, z, fx: x, fy: y, fz: z };
    }
    const flat = positions2d.get(node.id);
    return {
      ...seeded,
      x: flat?.x ?? Math.cos(SPIRAL_ANGLE_STEP * index) * SPIRAL_RADIUS_X,
      y: flat?.y ?? Math.sin(SPIRAL_ANGLE_STEP * index) * SPIRAL_RADIUS_Y,
      z: idDepth(node.id),
    };
  });
}

// The spacing factor s scales both forces: charge −290·s², link distance 115·s.
export function forces3D(spacing) {
  return { chargeStrength: CHARGE_STRENGTH * spacing * spacing, linkDistance: LINK_DISTANCE * spacing };
}
