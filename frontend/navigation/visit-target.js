import { isValidNavigationStep, skipAutoAdvance } from '../model/navigation.js';

// The step a visit of `index` lands on: steps that only carry the view on
// (graph steps with autoAdvance) are passed over in the direction of travel,
// stopping at the last step that way. Answers {target, passed}, or null when
// the step landed on is not usable (its item or file was removed).
export function visitTarget(graph, steps, index, currentIndex) {
  const direction = index < currentIndex ? -1 : 1;
  const target = skipAutoAdvance(steps, index, direction);
  if (!isValidNavigationStep(graph, steps[target])) return null;
  return { target, passed: target !== index };
}

// Whether the step at index exists and can be shown.
export function isUsableStep(graph, steps, index) {
  return index >= 0 && index < steps.length && isValidNavigationStep(graph, steps[index]);
}
