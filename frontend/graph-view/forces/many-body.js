import { constant } from './constant.js';
import { createFlatQuadtree } from './flat-quadtree.js';
import { jiggleIfZero } from './jiggle.js';
import { createNodeArrays, valuesPerNode } from './node-arrays.js';

// d3-force's forceManyBody (Barnes–Hut with θ = 0.9, no distance limit)
// over a flat quadtree: the same cells, the same walk and the same
// arithmetic in the same order, so its velocities equal d3's bit for bit.
const THETA2 = 0.81;
const DISTANCE_MIN2 = 1;

export function forceManyBody() {
  let nodes = [];
  let random;
  let strength = constant(-30);
  let strengths = new Float64Array(0);
  const arrays = createNodeArrays();
  // Per cell: summed strength and its strength-weighted centre.
  let values = new Float64Array(0);
  let centreXs = new Float64Array(0);
  let centreYs = new Float64Array(0);
  const tree = createFlatQuadtree();

  function force(alpha) {
    arrays.read(nodes);
    tree.build(arrays.xs, arrays.ys, nodes.length);
    if (values.length < tree.cellCount) growCellRoom();
    for (let cell = tree.cellCount - 1; cell >= 0; cell -= 1) accumulate(cell);
    for (let index = 0; index < nodes.length; index += 1) applyTo(index, alpha);
    arrays.writeVelocities(nodes);
  }

  function growCellRoom() {
    const capacity = tree.point.length;
    values = new Float64Array(capacity);
    centreXs = new Float64Array(capacity);
    centreYs = new Float64Array(capacity);
  }

  // A cell's summed strength and centre, from its points or its children.
  function accumulate(cell) {
    const { xs, ys } = arrays;
    const first = tree.point[cell];
    let sum = 0;
    if (first >= 0) {
      centreXs[cell] = xs[first];
      centreYs[cell] = ys[first];
      for (let point = first; point >= 0; point = tree.nextPoint[point]) sum += strengths[point];
    } else {
      let weight = 0;
      let weightedX = 0;
      let weightedY = 0;
      for (let child = cell + 1; child < tree.end[cell]; child = tree.end[child]) {
        const childWeight = Math.abs(values[child]);
        if (!childWeight) continue;
        sum += values[child];
        weight += childWeight;
        weightedX += childWeight * centreXs[child];
        weightedY += childWeight * centreYs[child];
      }
      centreXs[cell] = weightedX / weight;
      centreYs[cell] = weightedY / weight;
    }
    values[cell] = sum;
  }

  // Adds the pull or push of every other node to the node's velocity: of a
  // far cell as one body at its centre, of near points one by one.
  function applyTo(current, alpha) {
    const { cellCount, point: firstPoint, nextPoint, end, bounds } = tree;
    const x = arrays.xs[current];
    const y = arrays.ys[current];
    // Summed as plain numbers from typed arrays: an engine may box every
    // step of a sum that starts from an object's field.
    let vx = arrays.vxs[current];
    let vy = arrays.vys[current];
    for (let cell = 0; cell < cellCount;) {
      const value = values[cell];
      if (!value) {
        cell = end[cell];
        continue;
      }
      let dx = centreXs[cell] - x;
      let dy = centreYs[cell] - y;
      let l = dx * dx + dy * dy;
      const width = bounds[cell * 4 + 2] - bounds[cell * 4];
      const far = width * width / THETA2 < l;
      const first = firstPoint[cell];
      if (!far && first < 0) {
        cell += 1;
        continue;
      }
      // Gives coincident points a direction and limits the force of very
      // close ones; the node alone in its own leaf needs neither.
      if (far || first !== current || nextPoint[first] >= 0) {
        if (dx === 0 || dy === 0) {
          dx = jiggleIfZero(dx, random);
          dy = jiggleIfZero(dy, random);
          l = dx * dx + dy * dy;
        }
        if (l < DISTANCE_MIN2) l = Math.sqrt(DISTANCE_MIN2 * l);
      }
      if (far) {
        vx += dx * value * alpha / l;
        vy += dy * value * alpha / l;
      } else {
        for (let point = first; point >= 0; point = nextPoint[point]) {
          if (point === current) continue;
          const share = strengths[point] * alpha / l;
          vx += dx * share;
          vy += dy * share;
        }
      }
      cell = end[cell];
    }
    arrays.vxs[current] = vx;
    arrays.vys[current] = vy;
  }

  force.initialize = (initialNodes, randomSource) => {
    nodes = initialNodes;
    random = randomSource;
    arrays.resize(nodes.length);
    strengths = valuesPerNode(nodes, strength);
  };

  force.strength = function strengthAccessor(value) {
    if (!arguments.length) return strength;
    strength = typeof value === 'function' ? value : constant(+value);
    strengths = valuesPerNode(nodes, strength);
    return force;
  };

  return force;
}
