// The node type that stands for events: the one with the id "event", else
// the first whose label reads "event" in any case; undefined when none does.
export function defaultEventType(document) {
  const types = document?.nodeTypes ?? [];
  const byId = types.find((type) => type.id === 'event');
  if (byId) return byId.id;
  return types.find((type) => typeof type.label === 'string' && type.label.toLowerCase() === 'event')?.id;
}
