// The entirely fictional example graph that the starter prompt carries to
// show the format: a neighbourhood garden with two invented volunteers.

const node = (id, typeId, label, notes, extra = {}) => ({
  id, typeId, label, notes, properties: {}, attachmentIds: [], ...extra,
});

const edge = (id, sourceId, targetId, typeId, notes, extra = {}) => ({
  id, sourceId, targetId, typeId, status: 'illustrative', notes, attachmentIds: [], ...extra,
});

const VOLUNTEER_LINK_NOTE = 'An invented role in this fictional plan.';

// Node id → 2D point; the 3D points are the same with y negated and z 0.
const POINTS = [
  ['garden', 0, -180],
  ['juniper', -420, 0],
  ['tobin', 420, 0],
  ['workshop', -170, 0],
  ['planting', 170, 0],
];

export const starterExample = {
  schemaVersion: 1,
  graph: {
    id: 'example-community-garden-v1',
    title: 'Community garden · fictional example',
    description: 'An entirely fictional plan for a neighborhood garden. People, roles, and activities are illustrative,'
      + ' not records of real events. Explore the full graph or play the reveal timeline.',
  },
  nodeTypes: [
    { id: 'person', label: 'Person', color: '#357CA5', shape: 'circle' },
    { id: 'project', label: 'Project', color: '#598254', shape: 'square' },
    { id: 'activity', label: 'Activity', color: '#B77825', shape: 'diamond' },
  ],
  edgeTypes: [
    { id: 'coordinates', label: 'coordinates', color: '#357CA5', directed: true },
    { id: 'part-of', label: 'part of', color: '#598254', directed: true },
    { id: 'prepares', label: 'prepares for', color: '#B77825', directed: true },
  ],
  nodes: [
    node('garden', 'project', 'Community garden',
      'Fictional project: turn a shared space into a small vegetable garden.\n'
      + 'Goal: introduce the people and activities involved in getting started.',
      { appearance: { size: 26 } }),
    node('juniper', 'person', 'Juniper Vale', 'Fictional volunteer coordinating the planning workshop.', { revealAt: 20 }),
    node('tobin', 'person', 'Tobin Marsh', 'Fictional volunteer coordinating planting day.', { revealAt: 20 }),
    node('workshop', 'activity', 'Planning workshop',
      'Illustrative activity: agree on bed locations, suitable crops, and volunteer roles.\n'
      + 'No date or venue has been assigned.',
      { revealAt: 45 }),
    node('planting', 'activity', 'Planting day',
      'Illustrative activity: prepare beds and plant seedlings using the workshop plan.', { revealAt: 75 }),
  ],
  edges: [
    edge('juniper-workshop', 'juniper', 'workshop', 'coordinates', VOLUNTEER_LINK_NOTE),
    edge('tobin-planting', 'tobin', 'planting', 'coordinates', VOLUNTEER_LINK_NOTE),
    edge('workshop-garden', 'workshop', 'garden', 'part-of', 'The workshop is one activity in the garden project.'),
    edge('planting-garden', 'planting', 'garden', 'part-of', 'Planting day is one activity in the garden project.'),
    edge('workshop-planting', 'workshop', 'planting', 'prepares',
      'The plan connects workshop decisions to planting activities.', { revealAt: 90 }),
  ],
  attachments: [],
  layout: {
    mode: '2d',
    positions2d: POINTS.map(([id, x, y]) => ({ id, x, y })),
    // 0 − y rather than −y, so that no point is minus zero.
    positions3d: POINTS.map(([id, x, y]) => ({ id, x, y: 0 - y, z: 0 })),
  },
  timeline: {
    duration: 20,
    markers: [
      { label: 'The project', at: 0 },
      { label: 'The people', at: 20 },
      { label: 'Planning', at: 45 },
      { label: 'Planting', at: 75 },
      { label: 'The connection', at: 90 },
    ],
  },
};
