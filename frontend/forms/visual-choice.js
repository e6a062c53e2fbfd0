import { drawnKind } from '../visuals/drawn-kind.js';

export const CHOOSE_ICON = 'Choose an icon for this node.';
export const WAIT_FOR_IMAGE = 'Wait for the image to finish resizing.';
export const CHOOSE_IMAGE = 'Choose an image for this node.';

const SHAPE = Object.freeze({ kind: 'shape' });

// What the visual editor has chosen: the icon and image picked so far, an
// image being resized, and whether the node still follows its type's
// visual. The generation counts image imports so that only the newest one
// lands.
export function createVisualChoice({ visual, inherit = false }) {
  let inheriting = inherit && !visual;
  let icon = visual?.kind === 'icon' ? visual : null;
  let image = visual?.kind === 'image' ? visual : null;
  let resizing = false;
  let generation = 0;

  // The visual of a radio card's kind; nothing while following the type.
  function value(kind) {
    if (inheriting) return undefined;
    if (kind === 'icon') {
      if (!icon) throw new Error(CHOOSE_ICON);
      return icon;
    }
    if (kind === 'image') {
      if (resizing) throw new Error(WAIT_FOR_IMAGE);
      if (!image) throw new Error(CHOOSE_IMAGE);
      return image;
    }
    return SHAPE;
  }

  function caption(kind, shown) {
    if (kind === 'icon') return shown?.kind === 'icon' ? shown.name : 'No icon selected';
    if (kind === 'image') {
      if (resizing && !inheriting) return 'Resizing image…';
      return shown?.kind === 'image' ? `${shown.width} × ${shown.height}` : 'No image selected';
    }
    return 'Shape';
  }

  // What the editor shows for the checked kind: while following the type,
  // the type's own visual and kind; otherwise the choice, or a shape where
  // the choice is not complete.
  function display(checkedKind, typeVisual) {
    if (inheriting) {
      const shown = typeVisual ?? SHAPE;
      const kind = drawnKind(shown);
      return { kind, visual: shown, caption: caption(kind, shown) };
    }
    let shown;
    try {
      shown = value(checkedKind);
    } catch {
      shown = SHAPE;
    }
    const kindShown = checkedKind === 'image' ? image : checkedKind === 'icon' ? icon : shown;
    return { kind: checkedKind, visual: shown, caption: caption(checkedKind, kindShown) };
  }

  return {
    value,
    display,
    get inheriting() {
      return inheriting;
    },
    get iconName() {
      return icon?.name ?? null;
    },
    chooseKind() {
      inheriting = false;
    },
    pickIcon(name) {
      icon = { kind: 'icon', name };
      inheriting = false;
    },
    followType() {
      inheriting = true;
      generation += 1;
      resizing = false;
    },
    // Starts an image import; answers its ticket.
    startImage() {
      generation += 1;
      inheriting = false;
      resizing = true;
      return generation;
    },
    // Ends the import of that ticket with its visual (or none after a
    // failure); answers false, changing nothing, for an older import.
    finishImage(ticket, imported) {
      if (ticket !== generation) return false;
      if (imported) image = imported;
      resizing = false;
      return true;
    },
  };
}
