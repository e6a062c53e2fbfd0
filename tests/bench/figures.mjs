// How the benchmark programs give their figures: the median of the rounds
// with the lowest and highest in brackets, and whether it meets its target.
export const verdict = (value, target) => (value <= target ? 'within' : 'OVER');

export const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

export const spread = (values, digits = 0) =>
  `${median(values).toFixed(digits)} [${Math.min(...values).toFixed(digits)}–${Math.max(...values).toFixed(digits)}]`;

// The number of rounds given as `--rounds N`, else `fallback`.
export function roundsArgument(fallback) {
  const at = process.argv.indexOf('--rounds');
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
}
