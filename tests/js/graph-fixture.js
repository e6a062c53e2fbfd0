// A small valid graph document that exercises every member the page checks.
export function validGraph() {
  return {
    schemaVersion: 1,
    graph: { id: 'graph-1', title: 'Harbour fire', description: '', createdAt: '2024-01-01T00:00:00.000Z', updatedAt: '2024-01-01T00:00:00.000Z' },
    nodeTypes: [
      { id: 'person', label: 'Person', color: '#80c6df', shape: 'circle', size: 20, visual: { kind: 'icon', name: 'user' } },
      { id: 'event', label: 'Event', color: '#F2A967', shape: 'diamond' },
    ],
    edgeTypes: [{ id: 'saw', label: 'saw', color: '#ed8679', directed: true }],
    nodes: [
      { id: 'n1', typeId: 'person', label: 'Ada', notes: '', properties: { role: 'witness' }, attachmentIds: ['a1', 'a2'], revealAt: 10 },
      { id: 'n2', typeId: 'event', label: 'Fire', notes: 'x', properties: {}, attachmentIds: [], appearance: { size: 8, shape: 'square', color: '#000000', visual: { kind: 'shape' } } },
    ],
    edges: [{ id: 'e1', sourceId: 'n1', targetId: 'n2', typeId: 'saw', status: 'reported', notes: '', attachmentIds: ['a1'], revealAt: 5 }],
    attachments: [
      { id: 'a1', path: 'assets/photo.png', name: 'photo.png', mime: 'image/png', source: 'camera', description: 'Pier' },
      { id: 'a2', path: 'assets/audio/talk.mp3', name: 'talk.mp3', mime: 'audio/mpeg', source: 'interview', transcriptId: 't1' },
      { id: 't1', path: 'assets/audio/talk.json', name: 'talk.json', mime: 'application/json', source: 'interview' },
    ],
    layout: { mode: '2d', positions2d: [{ id: 'n1', x: 0, y: 1 }, { id: 'n2', x: 2, y: 3 }], positions3d: [{ id: 'n1', x: 0, y: 1, z: 2 }] },
    timeline: { duration: 30, markers: [{ label: 'Start', at: 0 }, { label: 'Alarm', at: 40 }] },
    navigation: { steps: [{ kind: 'graph', autoAdvance: true }, { kind: 'node', id: 'n1', attachmentId: 'a2' }, { kind: 'edge', id: 'e1' }] },
  };
}
