import { bootViewer } from './viewer-page.js';

bootViewer();
