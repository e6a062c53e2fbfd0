// Windows device names stay reserved in every file name the program writes
// or exports, whatever the platform: CON, PRN, AUX, NUL, COM1-9 and LPT1-9
// (with the superscript digits ¹ ² ³ Windows also honours), alone or before a dot.
const DEVICE_NAME = /^(?:con|prn|aux|nul|(?:com|lpt)[1-9¹²³])(?:\.|$)/i;

export function isDeviceName(name) {
  return DEVICE_NAME.test(name);
}
