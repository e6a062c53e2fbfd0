// Writes demo/graph.json, the built-in Lakeshore demonstration case.
// The case is invented: every person, place and organisation is fictional,
// and every attachment is a generated illustration (see make-media.sh).
// Run with: node demo/make-graph.mjs
import { writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const here = dirname(fileURLToPath(import.meta.url));

const GENERATED =
  "Procedurally generated illustration made for this fictional demonstration case with make-media.sh; not a historical record.";

const nodeTypes = [
  { id: "person", label: "Person", color: "#2f6fb0", shape: "circle", size: 20 },
  { id: "object", label: "Object", color: "#b5651d", shape: "circle", size: 18 },
  { id: "organisation", label: "Organisation", color: "#6a4c93", shape: "square", size: 22 },
  { id: "place", label: "Place", color: "#2e8b57", shape: "square", size: 20 },
  { id: "record", label: "Record", color: "#7a7a7a", shape: "square", size: 18 },
  { id: "event", label: "Event", color: "#c0392b", shape: "diamond", size: 22 },
];

const edgeTypes = [
  ["works-for", "works for", "#4a6fa5"],
  ["owns", "owns", "#6a4c93"],
  ["located-at", "located at", "#2e8b57"],
  ["supplied", "supplied", "#8e6c3a"],
  ["stored-at", "stored at", "#a0522d"],
  ["insured", "insured", "#5d6d7e"],
  ["witnessed", "witnessed", "#1f7a8c"],
  ["investigated", "investigated", "#34495e"],
  ["examined", "examined", "#7d3c98"],
  ["wrote", "wrote", "#616a6b"],
  ["reported-on", "reported on", "#b9770e"],
  ["lodged", "lodged", "#af601a"],
  ["testified-at", "testified at", "#117864"],
  ["likely-caused", "likely caused", "#c0392b"],
  ["preceded", "preceded", "#909497"],
  ["contradicts", "contradicts", "#e74c3c"],
].map(([id, label, color]) => ({ id, label, color, directed: true }));

const attachments = [
  {
    id: "att-boathouse-summer",
    path: "assets/images/quillhaven-boathouse-summer-1957.jpg",
    name: "Boathouse, summer 1957.jpg",
    mime: "image/jpeg",
    description:
      "The club boathouse seen from the water in the summer before the fire: the timber hall on its stone footing, the slipway, and the lean-to store at the north end where the drums were later kept.",
  },
  {
    id: "att-ruins-morning",
    path: "assets/images/boathouse-ruins-morning-after.jpg",
    name: "Ruins, morning of 15 October.jpg",
    mime: "image/jpeg",
    description:
      "The boathouse at first light on 15 October 1958: the roof gone, the north wall collapsed onto the store, charred hulls on the racks and a dark stain spreading from the slipway into the shallows.",
  },
  {
    id: "att-shore-map",
    path: "assets/images/ardlemere-north-shore-map.jpg",
    name: "North shore sketch map.jpg",
    mime: "image/jpeg",
    description:
      "Sketch map of the north shore of Lake Ardlemere prepared for the inquiry: the town quay, the boathouse and keeper's cottage, the reed beds, Sallow Point with the pitch works, and the spot where Ottilie Brisk was fishing.",
  },
  {
    id: "att-sheen-photo",
    path: "assets/images/oil-sheen-off-the-slipway.jpg",
    name: "Oil sheen off the slipway.jpg",
    mime: "image/jpeg",
    description:
      "The iridescent film on the water east of the slipway on 16 October, with the boom of straw bales that the brigade laid across the mouth of the reed beds.",
  },
  {
    id: "att-drum-exhibit",
    path: "assets/images/exhibit-7-thinner-drum.jpg",
    name: "Exhibit 7, thinner drum.jpg",
    mime: "image/jpeg",
    description:
      "Exhibit 7 at the county laboratory: one of the six forty-gallon drums recovered from the store, its lid seam split open by heat, with the works' stencil still legible under the soot.",
  },
  {
    id: "att-fire-spread",
    path: "assets/images/fire-spread-reconstruction.gif",
    name: "Fire spread reconstruction.gif",
    mime: "image/gif",
    description:
      "Animated reconstruction of how the fire spread through the boathouse, frame by frame from the store at the north end to the main hall and the slipway, following the brigade's and the analyst's findings.",
  },
  {
    id: "att-brigade-report",
    path: "assets/documents/fire-brigade-incident-report.pdf",
    name: "Fire brigade incident report.pdf",
    mime: "application/pdf",
    description:
      "Station Officer Kettleby's two-page incident report: times of the call and arrival, the state of the building, the burst drums, the lantern hook, and the preliminary view that the fire began at the lantern.",
  },
  {
    id: "att-analyst-report",
    path: "assets/documents/county-analyst-report-residue.pdf",
    name: "County analyst's report.pdf",
    mime: "application/pdf",
    description:
      "Dr Wendmark's report on the residues from the store floor, the drums and the lantern, with a chart of the char depth across the north end and her conclusion that the drum stack burned first and hottest.",
  },
  {
    id: "att-gazette",
    path: "assets/documents/quillhaven-gazette-october-1958.pdf",
    name: "Quillhaven Gazette, October 1958.pdf",
    mime: "application/pdf",
    description:
      "Scanned pages of the Quillhaven Gazette from the weeks after the fire, including Pell Ashgrove's reports on the fire, the dead fish in the reed beds and the raised insurance cover.",
  },
  {
    id: "att-brisk-statement",
    path: "assets/audio/ottilie-brisk-witness-statement.mp3",
    name: "Ottilie Brisk, statement.mp3",
    mime: "audio/mpeg",
    description:
      "Reading of the statement Ottilie Brisk gave to Constable Ostrand on 16 October, with the sound of the shore where she was fishing that night.",
  },
  {
    id: "att-inquiry-day-two",
    path: "assets/audio/conservancy-inquiry-second-day.mp3",
    name: "Inquiry, second day.mp3",
    mime: "audio/mpeg",
    description:
      "Reading of passages from the second day of the public inquiry in the Quillhaven assembly rooms: the evidence of the keeper, the fisherwoman and the county analyst.",
  },
  {
    id: "att-shore-film",
    path: "assets/video/shoreline-survey-film-1958.mp4",
    name: "Shoreline survey film.mp4",
    mime: "video/mp4",
    description:
      "Short survey film of the north shore after the fire: the ruins from the water, the sheen drifting into the reed beds, and the works' landing stage at Sallow Point, with a spoken commentary.",
  },
].map((a) => ({
  id: a.id,
  path: a.path,
  name: a.name,
  mime: a.mime,
  source: GENERATED,
  description: a.description,
}));

// [id, typeId, label, attachmentIds, appearance size or null, notes]
const nodes = [
  [
    "harriet-vosk",
    "person",
    "Harriet Vosk",
    [],
    25,
    "Keeper of the Quillhaven Rowing Club boathouse since 1949, living in the cottage at the head of the slipway. She held the only keys to the boathouse and to the lean-to store at its north end, and she kept the store ledger. In her statement she said she made her last round at about nine on the evening of 14 October, found everything in order, and turned down and put out the storm lantern that hung on its hook inside the store door before locking up. She was woken by the noise of the fire shortly before midnight and ran to the fire bell at the quay. She told the inquiry that she had objected to the drums being kept in the store and had written as much to the club committee in August, but that she was told the arrangement was temporary and approved by the treasurer. She did not know who else could have entered the store; she had lost no key. The inquiry found her an honest witness whose account of the lantern could be neither confirmed nor ruled out.",
  ],
  [
    "corwin-fask",
    "person",
    "Corwin Fask",
    [],
    null,
    "Honorary treasurer of the Quillhaven Rowing Club and, at the same time, yard manager of the Ardle Pitch and Timber Works at Sallow Point. In August 1958 the works had more thinner on hand than its storage licence allowed, and Fask arranged for six drums to be kept in the club store across the bay, saying it was for a few weeks only. In September, as treasurer, he raised the club's fire cover with Greyfold Mutual from eleven hundred to three thousand pounds, which he explained by the new racing eight bought that summer. He lodged the claim after the fire. He said he had been at home in the town all evening and knew nothing of a boat at Sallow Point. The inquiry criticised him for placing a works hazard in a club building without telling the committee or the insurers, but made no finding that he had anything to do with starting the fire.",
  ],
  [
    "ottilie-brisk",
    "person",
    "Ottilie Brisk",
    ["att-brisk-statement"],
    null,
    "Eel fisher who worked the reed beds east of the boathouse from a flat-bottomed punt. On the night of 14 October she was tending her lines about two hundred yards off the slipway. She said that at about twenty to twelve she saw a small moving light inside the store at the north end of the boathouse, then heard oars and saw a rowing boat without a light pull away towards Sallow Point. A few minutes later she saw the first flames through the store window and rowed for the quay to raise the alarm, meeting Harriet Vosk at the bell. Her time rests on the church clock, which she heard strike the three-quarters shortly before. Her account of the light disagrees with the keeper's statement that the lantern was out by nine, although a light carried by someone else would fit both. She repeated her statement at the inquiry on the second day without material change. She had fished the beds with her father since she was a girl, and the Board later named her among the fishers paid for their lost season.",
  ],
  [
    "mirela-ostrand",
    "person",
    "Constable Mirela Ostrand",
    [],
    null,
    "Constable of the Ardle County Constabulary stationed at Quillhaven. She reached the fire at a quarter past midnight, took charge of the scene once the brigade had the fire in hand, and kept the store sealed until the county analyst arrived. Over the following week she took statements from the keeper, the fisherwoman, the club treasurer and the night watchman at the works, and seized the store ledger from the keeper's cottage. Her enquiries at Sallow Point found a works skiff tied up wet on the morning of the 15th, but the watchman said he had used it himself to check the booms, and nobody could say otherwise. She reported to the county superintendent and to the Conservancy Board that there was no evidence sufficient to charge anyone, and she gave evidence at the inquiry on the first day.",
  ],
  [
    "bram-kettleby",
    "person",
    "Station Officer Bram Kettleby",
    [],
    null,
    "Officer in charge of the Quillhaven volunteer fire brigade. The bell was rung at 11:52 and his crew reached the slipway with the pump at 12:06; by then the store had collapsed and the main hall was well alight. They fought the fire from the quay and from a borrowed launch and had it out by about half past two, saving the keeper's cottage. Kettleby noticed the burst drums and the burning liquid that ran down the slipway into the water, and he laid the straw boom next morning. His written report gave the preliminary view that the fire began near the lantern hook inside the store door. He told the inquiry that he had not then known what the drums contained, and that he would defer to the analyst on where the fire started.",
  ],
  [
    "ilse-wendmark",
    "person",
    "Dr Ilse Wendmark",
    [],
    null,
    "Public analyst for Ardle County, called in by the constabulary on 15 October. She took samples from the store floor, from the residue in the six drums, from the lantern reservoir and from the film on the water, and measured the depth of charring across the north end of the building. Her report found that the drums had held a light pitch thinner matching the works' own stock, that the char was deepest around the drum stack and not at the lantern hook, and that the lantern reservoir was almost empty, which could mean either that it had burned dry or that it had been filled little. Her conclusion was that thinner vapour near the drums was the most probable first fuel, with the source of ignition undetermined. At the inquiry she was cross-examined for most of the second morning and did not move from that conclusion.",
  ],
  [
    "pell-ashgrove",
    "person",
    "Pell Ashgrove",
    [],
    null,
    "Reporter on the Quillhaven Gazette. He was at the fire within an hour and wrote the first account, and in the following weeks he followed the dead fish in the reed beds and the complaints of the eel fishers. On 31 October he reported that the club's fire cover had almost trebled three weeks before the fire, a story that led the Conservancy Board to call a public inquiry rather than leave the matter to the insurers. He covered all three days of the hearing. He never claimed to know who started the fire, and the Gazette printed a correction when an early report called the drums petrol. His notebooks from the autumn, kept by his family, record a conversation with the works' night watchman that he never printed, because the watchman would not let his name be used.",
  ],
  [
    "edwin-tallow",
    "person",
    "Edwin Tallow",
    [],
    null,
    "Loss assessor for the Greyfold Mutual Assurance Society, sent to Quillhaven when the claim arrived. He inspected the ruins on 24 October, interviewed the treasurer and the keeper, and obtained a copy of the analyst's report. He recommended that the society defer payment until the inquiry had reported, on the ground that the drums amounted to a material change in the risk that the policy holder had not disclosed. After the inquiry the society paid the value of the boats and the building at the earlier cover, and refused the increase. Tallow kept a careful file, and his notes are the only record of what the treasurer said when he was first asked about the drums: that they were 'nothing to do with the club'.",
  ],
  [
    "rowing-club",
    "organisation",
    "Quillhaven Rowing Club",
    [],
    null,
    "Amateur rowing club founded in 1894, owner of the boathouse on the north shore and of a fleet of eleven boats, including the racing eight bought in June 1958. It was run by an elected committee; the treasurer, Corwin Fask, handled its insurance and its dealings with tradesmen. The committee minutes show no decision about the drums. After the fire the club rowed from a borrowed shed at the town quay for two seasons and rebuilt the boathouse in brick in 1961. Its members were mostly townspeople, shopkeepers and clerks, with a strong junior section from the grammar school; several of them helped the brigade carry boats out of the hall before the roof fell, and two of the oldest boats were saved that way.",
  ],
  [
    "pitch-works",
    "organisation",
    "Ardle Pitch and Timber Works",
    [],
    null,
    "Small works at Sallow Point on the north-east shore, making pitch, creosote and treated timber for boat builders and for the railway. It held a county licence to store a limited quantity of thinner and solvent on its own yard. In the summer of 1958 a large order left it with more thinner than the licence allowed, and six drums went across the bay to the club store. After the inquiry the works was fined by the Conservancy Board for the spill and built a bunded store on its own yard. Its owners, the Marrable family, were not called at the inquiry; the works was represented by its foreman, who said the yard manager had acted on his own authority and that the drums had been meant to come back before the autumn.",
  ],
  [
    "greyfold-mutual",
    "organisation",
    "Greyfold Mutual Assurance Society",
    [],
    null,
    "Regional mutual insurer that carried the club's fire cover on the boathouse and its boats. Its file contains the proposal of September 1958 raising the cover, signed by the treasurer, and its assessor's report. The society's decision to pay only the earlier cover rested on the undisclosed storage of the drums, not on any view about who started the fire. Its correspondence with the club ran on into 1959, and the committee minutes record that the treasurer resigned his office in the February of that year.",
  ],
  [
    "gazette",
    "organisation",
    "Quillhaven Gazette",
    ["att-gazette"],
    null,
    "Weekly newspaper of Quillhaven and the lake villages, published on Fridays. Its issues from October to December 1958 are the fullest public account of the fire, the spill and the inquiry, and they include the only photographs of the ruins taken on the first morning. The scanned pages in the attachment come from the paper's own bound file. Pell Ashgrove's reports are signed; the leading articles are not, but the editor at the time later said that he wrote them himself and that he had been wrong to suggest, in the first week, that the keeper had been careless with her lantern.",
  ],
  [
    "boathouse",
    "place",
    "Club boathouse, north shore",
    ["att-boathouse-summer"],
    null,
    "Timber boathouse of the Quillhaven Rowing Club on a stone footing at the water's edge, built in 1902: a main hall with racks for the boats, a changing room above, and a lean-to store at the north end opening into the hall by a plank door. A stone slipway runs from the hall doors into the lake. The store held oars, varnish, rope and, from August 1958, six drums of pitch thinner from the works. The building burned to its footing on the night of 14 to 15 October 1958; only the slipway and the keeper's cottage at its head survived. The footing and the slipway are still there; the brick boathouse of 1961 stands on the old stones, and a plaque inside the door names the eleven boats that were lost.",
  ],
  [
    "north-shore",
    "place",
    "North shore of Lake Ardlemere",
    ["att-shore-map"],
    null,
    "The stretch of shore between the town quay of Quillhaven and Sallow Point, about a mile and a quarter long, with the boathouse near its middle and wide reed beds to the east. The reed beds are the spawning ground of the lake's perch and the eel fishers' best water. From the slipway Sallow Point is about eight hundred yards across the bay; a rowing boat can cross in ten minutes. On calm nights sound carries far over the bay, which is why the fisherwoman could hear oars at that distance.",
  ],
  [
    "works-yard",
    "place",
    "Works yard at Sallow Point",
    [],
    null,
    "Yard and landing stage of the pitch works on the point, with the tar kettles, the timber tanks and the licensed solvent store. A night watchman was on duty. Two works skiffs were kept at the landing stage, and one of them was found wet and tied up untidily on the morning after the fire. The watchman's log for the night records his rounds at ten, at midnight and at two, with no entry about the skiff; at the inquiry he said he had not thought it worth writing down.",
  ],
  [
    "fire",
    "event",
    "Boathouse fire, 14-15 October 1958",
    ["att-ruins-morning", "att-fire-spread"],
    29,
    "The fire that destroyed the club boathouse. It was first seen at about 11:45 on the night of 14 October by Ottilie Brisk from the water; the bell was rung at 11:52 and the brigade arrived at 12:06, by which time the store had collapsed. Burning thinner from the burst drums ran down the slipway and across the shallows, and the flames reached the main hall and the boats within minutes. The fire was out by about 2:30. Nobody was hurt. Eleven boats, the building and its contents were lost. Where it started was the central question of the inquiry: the brigade's first view pointed at the lantern by the store door, the analyst's measurements at the drum stack. What lit it was never established; the inquiry recorded that it could have been the lantern, a carried light, or a deliberate act, and that the evidence did not allow it to choose between them.",
  ],
  [
    "oil-sheen",
    "event",
    "Sheen on the lake, 15-17 October 1958",
    ["att-sheen-photo", "att-shore-film"],
    null,
    "On the morning after the fire a rainbow film spread east from the slipway into the reed beds, and over the next three days the eel fishers found dead perch and eels among the reeds. The brigade laid a boom of straw bales across the mouth of the beds on the 15th, which held most of the film. The analyst matched samples from the water to the thinner in the drums. The Conservancy Board treated the spill as the main reason for holding its own inquiry. The perch spawning in the following spring was the poorest the fishers could remember, and the Board's bailiff counted the damage at two seasons of eels for the four families who fished the beds.",
  ],
  [
    "claim",
    "event",
    "Insurance claim lodged, 20 October 1958",
    [],
    null,
    "The club's claim to Greyfold Mutual for the building and eleven boats, lodged by the treasurer at the raised cover of three thousand pounds. The Gazette's report of the raised cover, and the timing of the raise three weeks before the fire, turned a local fire into a public question. The assessor noted that the proposal form of September asked whether any hazardous goods were kept on the premises, and that the treasurer had answered no, five weeks after the drums arrived.",
  ],
  [
    "inquiry",
    "event",
    "Conservancy Board inquiry, 2-4 December 1958",
    ["att-inquiry-day-two"],
    null,
    "Public inquiry held by the Lake Ardlemere Conservancy Board in the Quillhaven assembly rooms over three days. It heard the constable and the brigade on the first day, the keeper, the fisherwoman and the analyst on the second, and the treasurer, the works and the assessor on the third. Its report found that the fire most probably began with thinner vapour near the drum stack, that the storage of the drums was unlicensed and undisclosed, and that the cause of ignition could not be determined. It recommended a ban on keeping works solvents in boathouses on the lake and a bunded store at Sallow Point.",
  ],
  [
    "paraffin-lantern",
    "object",
    "Storm lantern",
    [],
    null,
    "Paraffin storm lantern that hung on a hook just inside the store door and lit the keeper's rounds. It was found in the ash below its hook with its glass cracked and its reservoir almost empty. The keeper said she put it out at nine. The brigade's preliminary view made it the likely source of the fire; the analyst found nothing that placed the first fire at the hook. The lantern was of a common pattern sold by every ironmonger on the lake, and the keeper could not say for certain whether its wick had been trimmed that week.",
  ],
  [
    "thinner-drums",
    "object",
    "Six drums of pitch thinner",
    [],
    null,
    "Six forty-gallon steel drums of light pitch thinner, stencilled with the works' mark, stacked two high against the north wall of the store from 11 August 1958. Four were found split open by the heat, two had burst their bungs. The analyst matched their residue to the film on the lake. They are the link between the works, the club store and the spill.",
  ],
  [
    "store-ledger",
    "object",
    "Boathouse store ledger",
    [],
    null,
    "Ruled ledger in which the keeper recorded what went into and out of the store. The entry for 11 August 1958 reads 'six drums thinner from Sallow Pt, per Mr Fask, to be collected Sept.' No collection is recorded. The ledger was in the keeper's cottage on the night of the fire and survived. Its other entries show oars and rope lent to the junior section, varnish bought in the spring, and a note in the keeper's hand in September: 'asked again about drums; Mr Fask says next week.'",
  ],
  [
    "brigade-report",
    "record",
    "Fire brigade incident report",
    ["att-brigade-report"],
    null,
    "Report written by Station Officer Kettleby on 16 October. It records the times of the alarm and the attendance, the state of the building, the burst drums and the burning liquid on the water, and gives the preliminary view that the fire began near the lantern hook inside the store door. It was written before the analyst's measurements were known. Kettleby stood by its facts at the inquiry and withdrew only the preliminary view, saying that a brigade officer writes what he sees on the night and that the laboratory sees more.",
  ],
  [
    "analyst-report",
    "record",
    "County analyst's report",
    ["att-analyst-report", "att-drum-exhibit"],
    null,
    "Report of Dr Ilse Wendmark dated 7 November, with the laboratory's results for the residues, a chart of char depth across the north end of the store, and photographs of the exhibits, among them Exhibit 7, one of the drums. It places the first and hottest fire at the drum stack and leaves the source of ignition open. It is the evidence on which the inquiry's finding about the origin of the fire chiefly rests. Its appendix lists twenty-three samples, their places on a plan of the store, and the method used for each, so that the Board's own adviser could check the work; he did, and agreed with it.",
  ],
].map(([id, typeId, label, attachmentIds, size, notes]) => {
  const node = { id, label, typeId, notes, properties: {}, attachmentIds };
  if (size !== null) node.appearance = { size };
  return node;
});

// [id, typeId, sourceId, targetId, status, notes]
const edges = [
  ["link-vosk-club", "works-for", "harriet-vosk", "rowing-club", "documented", "Employed as keeper from 1949 on a cottage and a small wage, answerable to the committee."],
  ["link-fask-works", "works-for", "corwin-fask", "pitch-works", "documented", "Yard manager of the works, responsible for its stock and for its storage licence."],
  ["link-fask-club", "works-for", "corwin-fask", "rowing-club", "documented", "Honorary treasurer of the club, handling its insurance and its dealings with tradesmen."],
  ["link-club-boathouse", "owns", "rowing-club", "boathouse", "documented", "The club owned the building and the slipway; the shore beneath them is leased from the Conservancy Board."],
  ["link-boathouse-shore", "located-at", "boathouse", "north-shore", "documented", "Near the middle of the north shore, about eight hundred yards across the bay from Sallow Point."],
  ["link-works-yard", "located-at", "pitch-works", "works-yard", "documented", "The works and its licensed solvent store stand on the yard at Sallow Point."],
  ["link-works-drums", "supplied", "pitch-works", "thinner-drums", "documented", "Delivery note of 11 August 1958 from the works, matching the entry in the store ledger. The note is signed for the works by the yard manager himself."],
  ["link-drums-boathouse", "stored-at", "thinner-drums", "boathouse", "documented", "Kept in the lean-to store from 11 August until the fire, against the keeper's objection and without a licence."],
  ["link-lantern-boathouse", "stored-at", "paraffin-lantern", "boathouse", "reported", "Hung on its hook inside the store door; the keeper says it was out from nine o'clock."],
  ["link-greyfold-boathouse", "insured", "greyfold-mutual", "boathouse", "documented", "Fire cover on the building and the boats, raised in September 1958 from eleven hundred to three thousand pounds."],
  ["link-brisk-fire", "witnessed", "ottilie-brisk", "fire", "reported", "Saw a moving light in the store, a boat leaving towards Sallow Point, and then the first flames."],
  ["link-vosk-fire", "witnessed", "harriet-vosk", "fire", "reported", "Woken by the fire shortly before midnight; rang the bell at the quay with the fisherwoman."],
  ["link-drums-sheen", "likely-caused", "thinner-drums", "oil-sheen", "inferred", "The analyst matched the film on the water to the residue in the drums; the thinner ran down the slipway as it burned."],
  ["link-fire-sheen", "preceded", "fire", "oil-sheen", "documented", "The film was first seen at first light on the 15th, a few hours after the fire was put out."],
  ["link-fire-claim", "preceded", "fire", "claim", "documented", "The claim was lodged five days after the fire."],
  ["link-claim-inquiry", "preceded", "claim", "inquiry", "documented", "The Board called its inquiry after the Gazette reported the raised cover on 31 October."],
  ["link-kettleby-fire", "investigated", "bram-kettleby", "fire", "documented", "Fought the fire and examined the ruins the next morning with the constable."],
  ["link-ostrand-fire", "investigated", "mirela-ostrand", "fire", "documented", "Sealed the store, took statements over the following week and reported to the Board."],
  ["link-tallow-claim", "investigated", "edwin-tallow", "claim", "documented", "Inspected the ruins for the insurer and recommended that payment wait for the inquiry."],
  ["link-kettleby-report", "wrote", "bram-kettleby", "brigade-report", "documented", "Written on 16 October, before the analyst's measurements were known."],
  ["link-wendmark-report", "wrote", "ilse-wendmark", "analyst-report", "documented", "Dated 7 November and put in evidence on the second day of the inquiry."],
  ["link-wendmark-drums", "examined", "ilse-wendmark", "thinner-drums", "documented", "Sampled the residue of all six drums at the county laboratory; Exhibit 7 is the best preserved."],
  ["link-ostrand-ledger", "examined", "mirela-ostrand", "store-ledger", "documented", "Seized from the keeper's cottage on 17 October; the entry of 11 August names the treasurer. She signed and dated the last page."],
  ["link-brisk-vosk", "contradicts", "ottilie-brisk", "harriet-vosk", "disputed", "A light in the store at twenty to twelve sits badly with a lantern put out at nine, unless someone else carried it."],
  ["link-analyst-brigade", "contradicts", "analyst-report", "brigade-report", "inferred", "The char was deepest at the drum stack, not at the lantern hook the brigade's report pointed to."],
  ["link-ashgrove-sheen", "reported-on", "pell-ashgrove", "oil-sheen", "documented", "Reported the dead fish in the reed beds and the fishers' complaints in the issue of 24 October."],
  ["link-ashgrove-gazette", "works-for", "pell-ashgrove", "gazette", "documented", "Staff reporter since 1953."],
  ["link-tallow-greyfold", "works-for", "edwin-tallow", "greyfold-mutual", "documented", "Loss assessor for the society's northern district."],
  ["link-fask-claim", "lodged", "corwin-fask", "claim", "documented", "Signed as treasurer, at the raised cover, on 20 October."],
  ["link-vosk-inquiry", "testified-at", "harriet-vosk", "inquiry", "documented", "Gave evidence on the second morning about the lantern, the locks and her letter about the drums."],
  ["link-brisk-inquiry", "testified-at", "ottilie-brisk", "inquiry", "documented", "Repeated her statement on the second day without material change."],
  ["link-wendmark-inquiry", "testified-at", "ilse-wendmark", "inquiry", "documented", "Cross-examined for most of the second afternoon; held to her conclusion about the drum stack. Counsel for the works suggested that the lantern could have fallen; she answered that a fallen lantern would have left its deepest char below the hook."],
  ["link-lantern-fire", "likely-caused", "paraffin-lantern", "fire", "disputed", "The brigade's preliminary view; the analyst's findings and the inquiry left the source of ignition open."],
].map(([id, typeId, sourceId, targetId, status, notes]) => ({
  id,
  typeId,
  sourceId,
  targetId,
  status,
  notes,
  attachmentIds: [],
}));

const positions2d = [
  ["harriet-vosk", -120, -40],
  ["corwin-fask", 260, -180],
  ["ottilie-brisk", -260, 60],
  ["mirela-ostrand", -60, 220],
  ["bram-kettleby", 40, 260],
  ["ilse-wendmark", 200, 300],
  ["pell-ashgrove", -420, -220],
  ["edwin-tallow", 460, 40],
  ["rowing-club", 60, -260],
  ["pitch-works", 420, -280],
  ["greyfold-mutual", 520, -100],
  ["gazette", -380, -340],
  ["boathouse", 0, -100],
  ["north-shore", -180, -240],
  ["works-yard", 560, -380],
  ["fire", -20, 80],
  ["oil-sheen", -300, -100],
  ["claim", 340, 120],
  ["inquiry", -220, 340],
  ["paraffin-lantern", -160, 160],
  ["thinner-drums", 200, -60],
  ["store-ledger", -40, 380],
  ["brigade-report", 100, 140],
  ["analyst-report", 280, 200],
].map(([id, x, y]) => ({ id, x, y }));

const held = () => ({ kind: "graph" });
const onward = { kind: "graph", autoAdvance: true };
const node = (id, attachmentId) => (attachmentId ? { kind: "node", id, attachmentId } : { kind: "node", id });
const edge = (id) => ({ kind: "edge", id });

const steps = [
  held(),
  node("north-shore", "att-shore-map"),
  node("boathouse", "att-boathouse-summer"),
  onward,
  node("pitch-works"),
  edge("link-works-drums"),
  node("thinner-drums"),
  edge("link-drums-boathouse"),
  onward,
  node("fire", "att-ruins-morning"),
  node("ottilie-brisk", "att-brisk-statement"),
  edge("link-brisk-vosk"),
  node("harriet-vosk"),
  onward,
  node("brigade-report", "att-brigade-report"),
  edge("link-lantern-fire"),
  node("analyst-report", "att-analyst-report"),
  edge("link-analyst-brigade"),
  onward,
  node("oil-sheen", "att-shore-film"),
  node("gazette", "att-gazette"),
  onward,
  node("corwin-fask"),
  edge("link-fask-claim"),
  node("claim"),
  node("edwin-tallow"),
  onward,
  node("inquiry", "att-inquiry-day-two"),
  onward,
  node("ilse-wendmark"),
  edge("link-wendmark-inquiry"),
  held(),
];

const document = {
  schemaVersion: 1,
  graph: {
    id: "lakeshore-5b1f0c7e-3d42-4a8e-9f16-2c7d8e4b9a31",
    title: "The Quillhaven boathouse fire",
    description:
      "A fictional case invented to show what the studio can do: the fire that destroyed a rowing club's boathouse on Lake Ardlemere in October 1958, the spill of pitch thinner that followed it, and the public inquiry that tried to explain both. Every person, place and organisation is invented, and every picture, document, recording and film attached to it is a generated illustration.",
  },
  nodeTypes,
  edgeTypes,
  nodes,
  edges,
  attachments,
  layout: { mode: "2d", positions2d, positions3d: [] },
  navigation: { steps },
};

writeFileSync(join(here, "graph.json"), JSON.stringify(document, null, 2) + "\n");
