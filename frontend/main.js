import { startEditor } from './editor/editor.js';

startEditor();
