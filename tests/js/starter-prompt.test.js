import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { validateGraph } from '../../frontend/model/validate.js';
import { starterExample } from '../../frontend/library/starter-example.js';
import { starterPromptText } from '../../frontend/library/starter-prompt-text.js';
import { EXAMPLE_HEADING, SCHEMA_HEADING, starterPrompt } from '../../frontend/library/starter-prompt.js';

const root = fileURLToPath(new URL('../../', import.meta.url));
const schemaText = readFileSync(join(root, 'schema/graph.schema.json'), 'utf8');

test('the prompt: instructions, then the schema file byte for byte, then the example, each under its heading', () => {
  const schemaStart = `\n\n${SCHEMA_HEADING}\n\n`;
  const exampleStart = `\n${EXAMPLE_HEADING}\n\n`;
  const [text, rest] = starterPrompt.split(schemaStart);
  const [schemaBlock, exampleBlock] = rest.split(exampleStart);
  assert.equal(text, starterPromptText.trim());
  assert.equal(schemaBlock, schemaText);
  assert.equal(exampleBlock, `${JSON.stringify(starterExample, null, 2)}\n`);
  assert.ok(starterPrompt.endsWith('}\n') && !starterPrompt.endsWith('\n\n'));
});

test('the instructions carry the brief lines verbatim and every heading in order', () => {
  const lines = [
    'MY BRIEF — replace these placeholders before starting:',
    'Topic / question: [What should this graph explain?]',
    'Audience / purpose: [Who will explore it, and what should they learn?]',
    'Source material: [Paste notes or provide files; say explicitly if a fictional example is wanted.]',
    'Desired scope: [For example, 8–15 nodes, with only useful relationships.]',
    'Attachments: [JSON only by default; or use supplied files / create clearly labelled illustrations if capable.]',
    'Story: [Show the whole graph by default; or reveal it in stages.]',
    'DESIGN THE GRAPH',
    'FILE CONTRACT',
    'ATTACHMENTS ARE OPTIONAL',
    'CHECK BEFORE DELIVERING',
    'DELIVER',
  ];
  const promptLines = starterPromptText.split('\n');
  const positions = lines.map((line) => promptLines.indexOf(line));
  assert.ok(positions.every((position) => position > 0), JSON.stringify(positions));
  assert.deepEqual([...positions].sort((a, b) => a - b), positions);
  assert.deepEqual(promptLines.slice(positions[0] + 1, positions[0] + 7), lines.slice(1, 7));
  const checks = promptLines.slice(positions[10] + 1, positions[11]).filter((line) => /^\d\. /.test(line));
  assert.deepEqual(checks.map((line) => line[0]), ['1', '2', '3']);
  // The back end's path rules that the schema cannot show.
  for (const rule of ['end with "."', 'CON, PRN, AUX, NUL, COM1', 'differ only in letter case', 'folder of another path']) {
    assert.ok(starterPromptText.includes(rule), rule);
  }
});

const NODE_TABLE = [
  // id, type, revealAt, size, 2D point
  ['garden', 'project', undefined, 26, [0, -180]],
  ['juniper', 'person', 20, undefined, [-420, 0]],
  ['tobin', 'person', 20, undefined, [420, 0]],
  ['workshop', 'activity', 45, undefined, [-170, 0]],
  ['planting', 'activity', 75, undefined, [170, 0]],
];
const EDGE_TABLE = [
  ['juniper-workshop', 'juniper', 'workshop', 'coordinates', undefined],
  ['tobin-planting', 'tobin', 'planting', 'coordinates', undefined],
  ['workshop-garden', 'workshop', 'garden', 'part-of', undefined],
  ['planting-garden', 'planting', 'garden', 'part-of', undefined],
  ['workshop-planting', 'workshop', 'planting', 'prepares', 90],
];

test('the example is the fictional garden of the table and passes the page\'s validator', () => {
  const example = starterExample;
  assert.deepEqual(validateGraph(example), []);
  assert.equal(example.schemaVersion, 1);
  assert.deepEqual(example.graph, {
    id: 'example-community-garden-v1',
    title: 'Community garden · fictional example',
    description: 'An entirely fictional plan for a neighborhood garden. People, roles, and activities are illustrative, not records of real events. Explore the full graph or play the reveal timeline.',
  });
  assert.deepEqual(example.nodeTypes.map(({ id, label, color, shape }) => [id, label, color, shape]), [
    ['person', 'Person', '#357CA5', 'circle'], ['project', 'Project', '#598254', 'square'], ['activity', 'Activity', '#B77825', 'diamond'],
  ]);
  assert.deepEqual(example.edgeTypes, [
    { id: 'coordinates', label: 'coordinates', color: '#357CA5', directed: true },
    { id: 'part-of', label: 'part of', color: '#598254', directed: true },
    { id: 'prepares', label: 'prepares for', color: '#B77825', directed: true },
  ]);
  assert.deepEqual(example.nodes.map((node) => [node.id, node.typeId, node.revealAt, node.appearance?.size]),
    NODE_TABLE.map(([id, type, revealAt, size]) => [id, type, revealAt, size]));
  assert.deepEqual(example.edges.map((edge) => [edge.id, edge.sourceId, edge.targetId, edge.typeId, edge.revealAt]), EDGE_TABLE);
  for (const item of [...example.nodes, ...example.edges]) assert.deepEqual(item.attachmentIds, [], item.id);
  for (const node of example.nodes) assert.deepEqual(node.properties, {}, node.id);
  for (const edge of example.edges) assert.equal(edge.status, 'illustrative', edge.id);
  assert.deepEqual(example.attachments, []);
  assert.equal(example.nodes[0].notes, 'Fictional project: turn a shared space into a small vegetable garden.\nGoal: introduce the people and activities involved in getting started.');
  assert.equal(example.nodes[3].notes, 'Illustrative activity: agree on bed locations, suitable crops, and volunteer roles.\nNo date or venue has been assigned.');
  assert.equal(example.edges[4].notes, 'The plan connects workshop decisions to planting activities.');
  assert.deepEqual(example.layout, {
    mode: '2d',
    positions2d: NODE_TABLE.map(([id, , , , [x, y]]) => ({ id, x, y })),
    positions3d: NODE_TABLE.map(([id, , , , [x, y]]) => ({ id, x, y: y === 0 ? 0 : -y, z: 0 })),
  });
  assert.deepEqual(example.timeline, {
    duration: 20,
    markers: [['The project', 0], ['The people', 20], ['Planning', 45], ['Planting', 75], ['The connection', 90]]
      .map(([label, at]) => ({ label, at })),
  });
});

// The back end's own import, through its real command bodies, takes the
// example as a graph folder and answers the very same document.
test('the back end imports the example as it stands', () => {
  const runner = join(root, process.env.PELORIN_BUILD_DIR ?? 'build', 'command-runner');
  assert.ok(existsSync(runner), `${runner} is built by scripts/build.sh`);
  const folder = mkdtempSync(join(tmpdir(), 'pelorin-starter-'));
  try {
    const graphFolder = join(folder, 'garden');
    mkdirSync(graphFolder);
    writeFileSync(join(graphFolder, 'graph.json'), `${JSON.stringify(starterExample, null, 2)}\n`);
    const result = spawnSync(runner, ['--root', join(folder, 'library'), '--folder', graphFolder], {
      input: '1 import_project\n',
      encoding: 'utf8',
    });
    assert.equal(result.status, 0, result.stderr);
    const answer = result.stdout.split('\n').find((line) => line.startsWith('ok 1 '));
    assert.ok(answer, result.stdout);
    const payload = JSON.parse(answer.slice('ok 1 '.length));
    assert.deepEqual(payload.graph, starterExample);
    assert.equal(payload.revision, 1);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
