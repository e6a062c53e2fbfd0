// The page modules that need a real page, bundled by the test and handed to
// the window: they answer on window.pelorinProbe.
import { makeDialogMovable } from '../../frontend/dom/movable-dialog.js';
import { makeSortable } from '../../frontend/dom/sortable.js';
import { createGraphViewState } from '../../frontend/graph-view/state.js';
import { stepLabeler } from '../../frontend/navigation/navigation-texts.js';
import { mountPlanningDialog } from '../../frontend/planner/planning-dialog.js';
import { createThreeDView } from '../../frontend/three-d/three-d-view.js';
import { mountTranscriptPlayer } from '../../frontend/transcript/player.js';
import { parseTranscript } from '../../frontend/transcript/parse.js';
import { importNodeImage } from '../../frontend/visuals/image-import.js';
import { nodeVisualSvg } from '../../frontend/visuals/glyph.js';
import { visualSymbolHtml } from '../../frontend/visuals/symbol.js';
import { bindMediaGuard } from '../../frontend/viewer/media-guard.js';

window.pelorinProbe = {
  makeDialogMovable, makeSortable, mountTranscriptPlayer, parseTranscript, importNodeImage, nodeVisualSvg, visualSymbolHtml,
  createGraphViewState, createThreeDView, bindMediaGuard, mountPlanningDialog, stepLabeler,
};
