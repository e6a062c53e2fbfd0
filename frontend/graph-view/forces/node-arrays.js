// The simulation nodes' positions and velocities copied into typed arrays,
// which a force walks faster than the node objects, and the velocities
// written back once the force is done.
export function createNodeArrays() {
  const arrays = {
    xs: new Float64Array(0),
    ys: new Float64Array(0),
    vxs: new Float64Array(0),
    vys: new Float64Array(0),
    resize(count) {
      for (const name of ['xs', 'ys', 'vxs', 'vys']) arrays[name] = new Float64Array(count);
    },
    read(nodes) {
      const { xs, ys, vxs, vys } = arrays;
      for (let index = 0; index < nodes.length; index += 1) {
        const node = nodes[index];
        xs[index] = node.x;
        ys[index] = node.y;
        vxs[index] = node.vx;
        vys[index] = node.vy;
      }
    },
    writeVelocities(nodes) {
      const { vxs, vys } = arrays;
      for (let index = 0; index < nodes.length; index += 1) {
        nodes[index].vx = vxs[index];
        nodes[index].vy = vys[index];
      }
    },
  };
  return arrays;
}

// A value per node by its index, as d3-force evaluates a force's accessor.
export function valuesPerNode(nodes, accessor) {
  const values = new Float64Array(nodes.length);
  nodes.forEach((node, index) => {
    values[node.index] = +accessor(node, index, nodes);
  });
  return values;
}
