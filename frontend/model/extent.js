// The smallest and largest of `valueOf(item)` over `items`, in one loop:
// Math.min(...values) passes every value as an argument, and a large graph
// goes past the engine's limit on their number. Empty: min Infinity, max
// -Infinity.
export function extent(items, valueOf) {
  let min = Infinity;
  let max = -Infinity;
  for (const item of items) {
    const value = valueOf(item);
    min = Math.min(min, value);
    max = Math.max(max, value);
  }
  return { min, max };
}

export const middleOfExtent = ({ min, max }) => (min + max) / 2;
