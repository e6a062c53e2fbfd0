// An accessor that answers the same value for every node.
export function constant(value) {
  return () => value;
}
