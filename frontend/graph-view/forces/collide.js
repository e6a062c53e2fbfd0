import { constant } from './constant.js';
import { createFlatQuadtree } from './flat-quadtree.js';
import { jiggleIfZero } from './jiggle.js';
import { createNodeArrays, valuesPerNode } from './node-arrays.js';

// d3-force's forceCollide (strength 1, one iteration) over a flat quadtree
// of the positions the nodes are about to take: the same cells, the same
// walk and the same arithmetic in the same order, so its velocities equal
// d3's bit for bit. As in d3, a leaf's radius is that of its first point,
// and a point coincident with another is seen only through the first.
export function forceCollide(initialRadius) {
  let nodes = [];
  let random;
  let radius = typeof initialRadius === 'function' ? initialRadius : constant(initialRadius == null ? 1 : +initialRadius);
  let radii = new Float64Array(0);
  const arrays = createNodeArrays();
  // Where each node is about to be, which the tree is built over.
  let nextXs = new Float64Array(0);
  let nextYs = new Float64Array(0);
  // Per cell: the largest radius within it.
  let cellRadii = new Float64Array(0);
  const tree = createFlatQuadtree();

  function force() {
    const count = nodes.length;
    const { xs, ys, vxs, vys } = arrays;
    arrays.read(nodes);
    for (let index = 0; index < count; index += 1) {
      nextXs[index] = xs[index] + vxs[index];
      nextYs[index] = ys[index] + vys[index];
    }
    tree.build(nextXs, nextYs, count);
    if (cellRadii.length < tree.cellCount) cellRadii = new Float64Array(tree.point.length);
    for (let cell = tree.cellCount - 1; cell >= 0; cell -= 1) prepare(cell);
    for (let index = 0; index < count; index += 1) keepClear(index);
    arrays.writeVelocities(nodes);
  }

  // A cell's largest radius: its first point's, or its largest child's.
  function prepare(cell) {
    const first = tree.point[cell];
    if (first >= 0) {
      cellRadii[cell] = radii[first];
      return;
    }
    let largest = 0;
    for (let child = cell + 1; child < tree.end[cell]; child = tree.end[child]) {
      if (cellRadii[child] > largest) largest = cellRadii[child];
    }
    cellRadii[cell] = largest;
  }

  // Pushes the node and every later node that it overlaps apart, each in
  // proportion to the other's squared radius; cells out of reach are skipped.
  function keepClear(current) {
    const { cellCount, point: firstPoint, end, bounds } = tree;
    const { xs, ys, vxs, vys } = arrays;
    const ownRadius = radii[current];
    const ownRadius2 = ownRadius * ownRadius;
    const x = xs[current] + vxs[current];
    const y = ys[current] + vys[current];
    for (let cell = 0; cell < cellCount;) {
      const cellRadius = cellRadii[cell];
      let r = ownRadius + cellRadius;
      const other = firstPoint[cell];
      if (other < 0) {
        const at = cell * 4;
        const outOfReach = bounds[at] > x + r || bounds[at + 2] < x - r || bounds[at + 1] > y + r || bounds[at + 3] < y - r;
        cell = outOfReach ? end[cell] : cell + 1;
        continue;
      }
      cell += 1;
      if (other <= current) continue;
      let dx = x - xs[other] - vxs[other];
      let dy = y - ys[other] - vys[other];
      let l = dx * dx + dy * dy;
      if (l >= r * r) continue;
      if (dx === 0 || dy === 0) {
        dx = jiggleIfZero(dx, random);
        dy = jiggleIfZero(dy, random);
        l = dx * dx + dy * dy;
      }
      const distance = Math.sqrt(l);
      l = (r - distance) / distance;
      dx *= l;
      dy *= l;
      const otherRadius2 = cellRadius * cellRadius;
      r = otherRadius2 / (ownRadius2 + otherRadius2);
      vxs[current] += dx * r;
      vys[current] += dy * r;
      r = 1 - r;
      vxs[other] -= dx * r;
      vys[other] -= dy * r;
    }
  }

  force.initialize = (initialNodes, randomSource) => {
    nodes = initialNodes;
    random = randomSource;
    arrays.resize(nodes.length);
    nextXs = new Float64Array(nodes.length);
    nextYs = new Float64Array(nodes.length);
    radii = valuesPerNode(nodes, radius);
  };

  force.radius = function radiusAccessor(value) {
    if (!arguments.length) return radius;
    radius = typeof value === 'function' ? value : constant(+value);
    radii = valuesPerNode(nodes, radius);
    return force;
  };

  return force;
}
