// Moves one element of an array from one index to another; a bad or equal
// index leaves the array as it is.
export function moveItem(list, from, to) {
  const valid = (index) => Number.isInteger(index) && index >= 0 && index < list.length;
  if (!valid(from) || !valid(to) || from === to) return;
  const [item] = list.splice(from, 1);
  list.splice(to, 0, item);
}
