// Crossing reduction: exchanging the places of two nodes when fewer links
// cross afterwards, within a bounded number of steps.
const STEP_BUDGET = 2_000_000;
const MAX_PASSES = 4;
const EPSILON = 1e-8;

function cross(ax, ay, bx, by, cx, cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

function crossesAt(x1, y1, x2, y2, x3, y3, x4, y4) {
  return cross(x1, y1, x2, y2, x3, y3) * cross(x1, y1, x2, y2, x4, y4) < -EPSILON
    && cross(x3, y3, x4, y4, x1, y1) * cross(x3, y3, x4, y4, x2, y2) < -EPSILON;
}

// Whether segment p1p2 properly crosses p3p4; touching, collinear and
// end-sharing segments do not cross.
export function segmentsCross(p1, p2, p3, p4) {
  return crossesAt(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, p4.x, p4.y);
}

// One segment per unordered pair of distinct ends among the points, the
// first link's direction kept; and the segments at each point.
function segmentsOf(points, edges) {
  const index = new Map(points.map((point, at) => [point.id, at]));
  const seen = new Set();
  const from = [];
  const to = [];
  const touching = points.map(() => []);
  for (const edge of edges) {
    const a = index.get(edge.sourceId);
    const b = index.get(edge.targetId);
    if (a === undefined || b === undefined || a === b) continue;
    const key = a < b ? `${a} ${b}` : `${b} ${a}`;
    if (seen.has(key)) continue;
    seen.add(key);
    touching[a].push(from.length);
    touching[b].push(from.length);
    from.push(a);
    to.push(b);
  }
  return { from: Int32Array.from(from), to: Int32Array.from(to), touching };
}

// The segments touching either of two points, each once.
function segmentsNear(touching, h, u) {
  const near = touching[h].slice();
  for (const segment of touching[u]) if (!near.includes(segment)) near.push(segment);
  return near;
}

// A new list of the points with some positions exchanged so that fewer
// links cross. With levels, only points of one level (one column) trade
// places. Every pair considered and every segment comparison takes one step
// of the budget; when it runs out the arrangement so far is the answer.
export function reduceCrossings(points, edges, levels = null) {
  const placed = points.map((point) => ({ ...point }));
  const { from, to, touching } = segmentsOf(placed, edges);
  const xs = Float64Array.from(placed, (point) => point.x);
  const ys = Float64Array.from(placed, (point) => point.y);
  const inNear = new Uint8Array(from.length);
  let steps = STEP_BUDGET;

  // The crossings of the segments near h and u with every segment sharing
  // no end with them (a pair of near ones counted once), with h and u in
  // their places or exchanged; -1 once the budget is spent.
  function localCrossings(near, h, u, exchanged) {
    const place = (point) => (exchanged ? (point === h ? u : point === u ? h : point) : point);
    let count = 0;
    for (const mine of near) {
      const a = from[mine];
      const b = to[mine];
      const pa = place(a);
      const pb = place(b);
      for (let other = 0; other < from.length; other += 1) {
        if (other === mine || (inNear[other] === 1 && other < mine)) continue;
        steps -= 1;
        if (steps < 0) return -1;
        const c = from[other];
        const d = to[other];
        if (c === a || c === b || d === a || d === b) continue;
        const pc = place(c);
        const pd = place(d);
        if (crossesAt(xs[pa], ys[pa], xs[pb], ys[pb], xs[pc], ys[pc], xs[pd], ys[pd])) count += 1;
      }
    }
    return count;
  }

  // Whether exchanging h and u leaves fewer crossings; null once the
  // budget is spent.
  function exchangeHelps(h, u) {
    const near = segmentsNear(touching, h, u);
    if (near.length === 0) return false;
    for (const segment of near) inNear[segment] = 1;
    const now = localCrossings(near, h, u, false);
    const exchanged = now < 0 ? -1 : localCrossings(near, h, u, true);
    for (const segment of near) inNear[segment] = 0;
    return exchanged < 0 ? null : exchanged < now;
  }

  function exchange(h, u) {
    [xs[h], xs[u]] = [xs[u], xs[h]];
    [ys[h], ys[u]] = [ys[u], ys[h]];
  }

  passes: for (let pass = 0, changed = true; pass < MAX_PASSES && changed; pass += 1) {
    changed = false;
    for (let h = 0; h < placed.length; h += 1) {
      for (let u = h + 1; u < placed.length; u += 1) {
        steps -= 1;
        if (steps < 0) break passes;
        if (levels && levels[h] !== levels[u]) continue;
        const helps = exchangeHelps(h, u);
        if (helps === null) break passes;
        if (helps) {
          exchange(h, u);
          changed = true;
        }
      }
    }
  }
  return placed.map((point, at) => ({ ...point, x: xs[at], y: ys[at] }));
}
