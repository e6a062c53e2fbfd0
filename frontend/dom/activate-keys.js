// Enter or Space on an item that acts as a button does what a click does,
// and goes no further.
export function activateOnKeys(element, activate) {
  element.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    event.stopPropagation();
    activate();
  });
}
