import graphSchema from '../../schema/graph.schema.json' with { type: 'json' };
import { starterExample } from './starter-example.js';
import { starterPromptText } from './starter-prompt-text.js';

export const SCHEMA_HEADING = 'PELORIN GRAPH JSON SCHEMA';
export const EXAMPLE_HEADING = 'FICTIONAL FORMAT EXAMPLE — replace with my topic; use a new graph ID';

// JSON as the schema file itself is written: two-space indent, a final line feed.
const jsonBlock = (value) => `${JSON.stringify(value, null, 2)}\n`;

// The whole prompt: the instructions, then the schema the back end validates
// with and the example, each under its heading with blank lines between.
function buildStarterPrompt(text, schema, example) {
  return `${text.trim()}\n\n${SCHEMA_HEADING}\n\n${jsonBlock(schema)}\n${EXAMPLE_HEADING}\n\n${jsonBlock(example)}`;
}

export const starterPrompt = buildStarterPrompt(starterPromptText, graphSchema, starterExample);
