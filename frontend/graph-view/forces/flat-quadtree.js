// A quadtree of points held in typed arrays and rebuilt in place on every
// tick. It makes exactly the cells that d3-quadtree's addAll makes for the
// same points in the same order (the same extent, the same splits, the same
// chains of coincident points, newest first), so that forces summed over it
// equal d3-force's bit for bit, without allocating an object per cell.
//
// The built tree lists its cells in the order d3's visit walks them:
// parents before children, children in quadrant order (top left, top right,
// bottom left, bottom right). Cell c's subtree is the cells c to end[c] - 1,
// so a walk skips a subtree by going on at end[c], and a pass from the last
// cell to the first meets every cell after all of its children. A cell is a
// leaf when `point` holds a point, else -1; further points at the very same
// place follow through `nextPoint`. `bounds` holds each cell's left, top,
// right and bottom at 4c to 4c + 3, computed as d3's visit computes them.
const NONE = -1;

// The array itself when it holds `length` items, else a copy with room to spare.
function grown(array, length) {
  if (array.length >= length) return array;
  const copy = new array.constructor(Math.max(length, array.length * 2));
  copy.set(array);
  return copy;
}

// The quadrant of the box at `from` in `boxes` that holds (x, y).
function quadrantOf(boxes, from, x, y) {
  const xm = (boxes[from] + boxes[from + 2]) / 2;
  const ym = (boxes[from + 1] + boxes[from + 3]) / 2;
  return ((y >= ym) << 1) | (x >= xm);
}

// Writes at `to` in `target` that quadrant of the box at `from` in
// `source`, halved about its middle; the two boxes may be one.
function writeQuadrant(source, from, quadrant, target, to) {
  const xm = (source[from] + source[from + 2]) / 2;
  const ym = (source[from + 1] + source[from + 3]) / 2;
  target[to] = quadrant & 1 ? xm : source[from];
  target[to + 1] = quadrant & 2 ? ym : source[from + 1];
  target[to + 2] = quadrant & 1 ? source[from + 2] : xm;
  target[to + 3] = quadrant & 2 ? source[from + 3] : ym;
}

export function createFlatQuadtree() {
  // Cells as insertion makes them: four children each, or a first point.
  let children = new Int32Array(0);
  let firstPoint = new Int32Array(0);
  let madeCount = 0;
  let root = NONE;
  // The extent, grown as d3's cover grows it, and the box an insertion is in.
  const extent = new Float64Array(4);
  const box = new Float64Array(4);
  const tree = {
    cellCount: 0,
    point: new Int32Array(0),
    nextPoint: new Int32Array(0),
    end: new Int32Array(0),
    bounds: new Float64Array(0),
    build,
  };

  function newCell(point) {
    if (madeCount === firstPoint.length) {
      firstPoint = grown(firstPoint, madeCount + 1);
      children = grown(children, firstPoint.length * 4);
    }
    const cell = madeCount;
    madeCount += 1;
    firstPoint[cell] = point;
    children.fill(NONE, cell * 4, cell * 4 + 4);
    return cell;
  }

  const isLeaf = (cell) => firstPoint[cell] !== NONE;

  // Grows the extent by doubling until it holds (x, y), as d3's cover does.
  function cover(x, y) {
    let [x0, y0, x1, y1] = extent;
    if (Number.isNaN(x0)) {
      x1 = (x0 = Math.floor(x)) + 1;
      y1 = (y0 = Math.floor(y)) + 1;
    } else {
      let z = x1 - x0 || 1;
      while (x0 > x || x >= x1 || y0 > y || y >= y1) {
        const quadrant = ((y < y0) << 1) | (x < x0);
        z *= 2;
        switch (quadrant) {
          case 0: x1 = x0 + z; y1 = y0 + z; break;
          case 1: x0 = x1 - z; y1 = y0 + z; break;
          case 2: x1 = x0 + z; y0 = y1 - z; break;
          default: x0 = x1 - z; y0 = y1 - z; break;
        }
      }
    }
    extent.set([x0, y0, x1, y1]);
  }

  function add(xs, ys, point) {
    const x = xs[point];
    const y = ys[point];
    if (root === NONE) {
      root = newCell(point);
      return;
    }
    box.set(extent);
    let cell = root;
    let parent = NONE;
    let quadrant = 0;
    while (!isLeaf(cell)) {
      quadrant = quadrantOf(box, 0, x, y);
      writeQuadrant(box, 0, quadrant, box, 0);
      parent = cell;
      cell = children[parent * 4 + quadrant];
      if (cell === NONE) {
        const leaf = newCell(point);
        children[parent * 4 + quadrant] = leaf;
        return;
      }
    }
    const resident = firstPoint[cell];
    const xp = xs[resident];
    const yp = ys[resident];
    if (x === xp && y === yp) {
      tree.nextPoint[point] = resident;
      firstPoint[cell] = point;
      return;
    }
    // Split until the resident point and the new one fall apart.
    let residentQuadrant;
    do {
      const split = newCell(NONE);
      if (parent === NONE) root = split; else children[parent * 4 + quadrant] = split;
      parent = split;
      quadrant = quadrantOf(box, 0, x, y);
      residentQuadrant = quadrantOf(box, 0, xp, yp);
      writeQuadrant(box, 0, quadrant, box, 0);
    } while (quadrant === residentQuadrant);
    const leaf = newCell(point);
    children[parent * 4 + residentQuadrant] = cell;
    children[parent * 4 + quadrant] = leaf;
  }

  // Gives the cell and its subtree their places in walk order from `at` on,
  // with the bounds d3's visit gives them. Answers the place after them.
  function numberFrom(at, cell, parentAt, quadrant) {
    const { point, end, bounds } = tree;
    if (parentAt === NONE) bounds.set(extent, at * 4);
    else writeQuadrant(bounds, parentAt * 4, quadrant, bounds, at * 4);
    point[at] = firstPoint[cell];
    let next = at + 1;
    if (!isLeaf(cell)) {
      for (let childQuadrant = 0; childQuadrant < 4; childQuadrant += 1) {
        const child = children[cell * 4 + childQuadrant];
        if (child !== NONE) next = numberFrom(next, child, at, childQuadrant);
      }
    }
    end[at] = next;
    return next;
  }

  // The extent of the points with both coordinates, as [minX, minY, maxX,
  // maxY]; an empty box (min above max) when there is none.
  function pointExtent(xs, ys, count) {
    const found = [Infinity, Infinity, -Infinity, -Infinity];
    for (let point = 0; point < count; point += 1) {
      const x = xs[point];
      const y = ys[point];
      if (Number.isNaN(x) || Number.isNaN(y)) continue;
      if (x < found[0]) found[0] = x;
      if (y < found[1]) found[1] = y;
      if (x > found[2]) found[2] = x;
      if (y > found[3]) found[3] = y;
    }
    return found;
  }

  // Rebuilds the tree over the first `count` points of xs, ys; points with
  // a NaN coordinate are left out, as d3 leaves them out.
  function build(xs, ys, count) {
    tree.nextPoint = grown(tree.nextPoint, count);
    madeCount = 0;
    root = NONE;
    tree.cellCount = 0;
    extent.fill(NaN);
    const [minX, minY, maxX, maxY] = pointExtent(xs, ys, count);
    if (minX > maxX || minY > maxY) return tree;
    cover(minX, minY);
    cover(maxX, maxY);
    for (let point = 0; point < count; point += 1) {
      tree.nextPoint[point] = NONE;
      if (!Number.isNaN(xs[point]) && !Number.isNaN(ys[point])) add(xs, ys, point);
    }
    tree.point = grown(tree.point, madeCount);
    tree.end = grown(tree.end, madeCount);
    tree.bounds = grown(tree.bounds, madeCount * 4);
    tree.cellCount = numberFrom(0, root, NONE, 0);
    return tree;
  }

  return tree;
}
