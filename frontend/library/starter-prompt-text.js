// The instructions of the starter prompt, written to a general-purpose AI
// assistant so that what it drafts imports as a graph folder. Besides the
// schema's own rules it states the app's path rules that the schema cannot
// show, so that a drafted folder does not fail at import.
export const starterPromptText = `
Please create a well-considered, readable graph for Pelorin Graph, a local graph editor that imports a folder containing graph.json and optional attachment files under assets/.

MY BRIEF — replace these placeholders before starting:
Topic / question: [What should this graph explain?]
Audience / purpose: [Who will explore it, and what should they learn?]
Source material: [Paste notes or provide files; say explicitly if a fictional example is wanted.]
Desired scope: [For example, 8–15 nodes, with only useful relationships.]
Attachments: [JSON only by default; or use supplied files / create clearly labelled illustrations if capable.]
Story: [Show the whole graph by default; or reveal it in stages.]

Use the Pelorin Graph version 1 JSON Schema and the example included below this prompt. If the schema is missing, ask me for it before you start. The example is fictional: it shows the format, not facts to reuse.

DESIGN THE GRAPH
- Choose meaningful nodes and relationships, with a small set of node types and relationship types suited to the topic. Model events as nodes when participation in them matters.
- Keep labels short. Put explanations, dates, provenance and uncertainty in notes, as plain text. Notes are not attachments: a separate text document must be a real PDF attachment.
- Give new nodes "properties": {}. Legacy properties hold string values only.
- Use a consistent palette of six-digit hex colors and the shapes circle, diamond and square. Use appearance overrides sparingly. A size is an integer from 8 to 36; the default is 15.
- Name each relationship type with a phrase that reads from source to target, and set "directed" on the edge type. Each edge has a "sourceId" and a "targetId"; its label comes from its type.
- Add no duplicates, redundant links or unsupported connections. Do not invent evidence, quotes, citations, files, dates or confidence. Distinguish facts from inferences in each edge's "status" and in the notes. Mark a fictional brief's content as fictional.
- Layout is optional. To arrange the graph, add a top-level "layout" with "mode": "2d" and both "positions2d" and "positions3d": one point per node in each view you arrange, with roughly 150–250 graph units between cluster centres. The list of an unused view may be empty. Never put coordinates inside nodes. Omit "layout" for automatic placement.
- Add a reveal story only when the brief asks for one: "revealAt" on a node or edge is a percentage from 0 to 100 (omitted means 0), and a link waits until both of its endpoints have appeared. Add a top-level "timeline" with a "duration" of 1 to 3600 seconds and "markers", each with a "label" and a position "at". Save no playback state.
- Add a guided presentation only when the brief asks for one: a top-level "navigation" with "steps". A step has "kind" "node" or "edge" with the item's "id" and optionally an "attachmentId" of one of that item's files, or "kind" "graph" for the whole graph. Steps run in list order. Save no current step or camera state.

FILE CONTRACT
- Deliver one complete JSON object with "schemaVersion": 1 and the seven required top-level keys: "schemaVersion", "graph", "nodeTypes", "edgeTypes", "nodes", "edges" and "attachments". No comments, trailing commas, ellipses, NaN or Infinity; only documented fields.
- "graph" has a new, non-blank "id", a "title", a useful "description" and optional "createdAt" and "updatedAt" timestamps. Use a new id for a new graph, so that no saved graph with the same id is replaced.
- Define at least one node type and one edge type.
- Ids are non-blank and unique within each collection; short ASCII slugs work well. Every id that is referred to must exist.
- Every node has "id", "typeId", "label", "notes", "properties" and "attachmentIds". Every edge has "id", "sourceId", "targetId", "typeId", "status", "notes" and "attachmentIds". Empty strings, {} and [] are valid; "status" is free text.

ATTACHMENTS ARE OPTIONAL
- A JSON-only graph is complete: use "attachments": [] and empty "attachmentIds" unless real files are supplied. Never add placeholder records.
- Put real files under assets/. A path uses only ASCII letters, digits, dot, underscore and hyphen, with forward slashes between its segments; nested folders are allowed. Paths are unique and hold no spaces, URLs, data or absolute paths, and no empty, "." or ".." segments.
- The app also refuses paths that would not survive a copy to another system: no segment may end with "."; no segment may be a device name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9) in any letter case, with or without an extension (CON.txt and nul.tar.gz fail too); no two paths may differ only in letter case; no file path may also be the folder of another path (assets/x with assets/x/y.png fails); and a segment has at most 255 characters.
- An attachment record has "id", "path", "name", "mime", "source" and optionally "description"; never use the legacy "caption". Items refer to attachments by id in "attachmentIds", whose order is the display order. Deliver every listed file.
- Label generated pictures "AI-generated illustration" in both "description" and "source", and never present them as evidence.
- Use "transcriptId" only when pairing real audio with a supplied Aurelite audio-transcript version 1 JSON file: put it on the audio attachment, naming a distinct application/json attachment that has no "transcriptId" of its own.

CHECK BEFORE DELIVERING
1. Validate against the supplied schema if a validator is at hand; otherwise review carefully, and do not claim that a validation ran.
2. Check the cross-references that the schema does not cover: unique ids, type references, both ends of every edge, "attachmentIds", unique paths, layout ids, and navigation targets with their attachment membership.
3. Confirm that every declared file exists and that every transcript pairing is valid; remove missing files and their references.

DELIVER
- Deliver a folder, or a ZIP to extract, with graph.json at its root and assets/ only when files are supplied. Never deliver the application itself.
- If you can only produce text, give the complete graph.json in one JSON code block, ready to save as a UTF-8 file, with no attachment records; put any explanation outside the JSON.
- End with these steps for me: save graph.json in a new folder; add the supplied assets/ folder if there is one, extracting ZIPs first; open Pelorin Graph, choose Import graph and select the folder that directly contains graph.json; wait for "Saved locally". The assets folder is not needed for a JSON-only graph, and the graph can be refined, given files and exported from the application afterward.
`;
