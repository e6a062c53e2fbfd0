// The columns of the hierarchy layout: directed links run from left to
// right, every node of a cycle shares a column, and a node sits one column
// right of its furthest predecessor. Undirected links set no order.

function directedAdjacency(nodes, edges, edgeTypes) {
  const index = new Map(nodes.map((node, at) => [node.id, at]));
  const directed = new Set(edgeTypes.filter((type) => type.directed === true).map((type) => type.id));
  const outgoing = nodes.map(() => []);
  const incoming = nodes.map(() => []);
  for (const edge of edges) {
    const from = index.get(edge.sourceId);
    const to = index.get(edge.targetId);
    if (!directed.has(edge.typeId) || from === undefined || to === undefined) continue;
    outgoing[from].push(to);
    incoming[to].push(from);
  }
  return { outgoing, incoming };
}

// Kosaraju's first pass without recursion: the nodes in finishing order of
// a depth-first walk along outgoing links, started from each unvisited node
// in node order, successors in link order.
function finishingOrder(outgoing) {
  const visited = outgoing.map(() => false);
  const order = [];
  for (let start = 0; start < outgoing.length; start += 1) {
    if (visited[start]) continue;
    visited[start] = true;
    const stack = [[start, 0]];
    while (stack.length > 0) {
      const top = stack[stack.length - 1];
      const [node, next] = top;
      if (next < outgoing[node].length) {
        top[1] += 1;
        const successor = outgoing[node][next];
        if (!visited[successor]) {
          visited[successor] = true;
          stack.push([successor, 0]);
        }
      } else {
        stack.pop();
        order.push(node);
      }
    }
  }
  return order;
}

// The second pass: in reverse finishing order, each unassigned node opens
// the next component, spread along incoming links.
function strongComponents({ outgoing, incoming }) {
  const component = outgoing.map(() => -1);
  let count = 0;
  const order = finishingOrder(outgoing);
  for (let at = order.length - 1; at >= 0; at -= 1) {
    const root = order[at];
    if (component[root] >= 0) continue;
    component[root] = count;
    const stack = [root];
    while (stack.length > 0) {
      for (const predecessor of incoming[stack.pop()]) {
        if (component[predecessor] >= 0) continue;
        component[predecessor] = count;
        stack.push(predecessor);
      }
    }
    count += 1;
  }
  return { component, count };
}

// Longest path over the graph of components, by a queue of those whose
// incoming links are all used.
function componentLevels({ outgoing }, { component, count }) {
  const successors = Array.from({ length: count }, () => new Set());
  outgoing.forEach((targets, from) => {
    for (const to of targets) if (component[from] !== component[to]) successors[component[from]].add(component[to]);
  });
  const waiting = new Array(count).fill(0);
  for (const targets of successors) for (const to of targets) waiting[to] += 1;
  const level = new Array(count).fill(0);
  const queue = [];
  for (let at = 0; at < count; at += 1) if (waiting[at] === 0) queue.push(at);
  for (let head = 0; head < queue.length; head += 1) {
    const from = queue[head];
    for (const to of successors[from]) {
      level[to] = Math.max(level[to], level[from] + 1);
      waiting[to] -= 1;
      if (waiting[to] === 0) queue.push(to);
    }
  }
  return level;
}

export function hierarchyLevels(nodes, edges, edgeTypes) {
  const adjacency = directedAdjacency(nodes, edges, edgeTypes);
  const components = strongComponents(adjacency);
  const levels = componentLevels(adjacency, components);
  return components.component.map((at) => levels[at]);
}
