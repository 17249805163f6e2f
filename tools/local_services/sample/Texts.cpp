/*
 * Holds the fixed wording and colours of a sample event in four read-only tables: tracks,
 * speakers, companies and pages. Each function builds its table on the first call and hands out
 * the same one from then on, so callers share a single copy and nothing has to be set up
 * beforehand. The functions do not depend on each other and can be called in any order. Positions
 * matter as well as contents: drawBanner picks a sponsor from companies() by index, so the order
 * of that table decides which banner a number produces.
 */
#include "sample/Texts.h"

namespace qh::services {

// Six tracks, all filled to the same pattern: a title, a code, a one-sentence description, a
// colour, a small number, a room, and then five lists. The lists hold two topics, four job titles,
// three opening sentences, four short points and 27 session titles, so there are 162 session
// titles in all. Keep those counts equal when editing, since a caller may step through the tracks
// side by side. The code is the first three letters of the title in capitals and differs from
// track to track, as does the small number.
const std::vector<TrackText> &tracks() {
    // The values are matched to the members of TrackText by position alone, so a new or moved
    // member there means a change to every entry here. Neighbouring lists of text look alike to
    // the compiler, and two that trade places would still build. A forgotten comma is just as
    // quiet: C++ joins adjacent string literals, so two session titles would merge into one and
    // leave the track with 26 instead of 27.
    static const std::vector<TrackText> kTracks = {
        {"Design", "DES", "Craft, systems and the details that people feel.", 0xe8467c, 2, "The Loft",
         {"Accessibility", "Design Systems"},
         {"Design Director", "Principal Designer", "Accessibility Lead", "Head of Brand"},
         {"The best interfaces look inevitable, but none of them started that way.",
          "Most design problems turn out to be decisions that nobody wanted to make.",
          "People rarely notice good details. They do notice how the whole thing makes them feel."},
         {"How to critique work so that it gets better", "Where consistency helps, and where it hurts",
          "A quick accessibility check for any screen", "Ways to bring engineers in from the first sketch"},
         {"Designing for the Distracted", "The Quiet Power of Defaults", "A Design System Nobody Has to Police",
          "Type That Works at Every Size", "Motion with Manners", "Accessibility Is a Team Sport",
          "What Wayfinding Teaches Us About Navigation", "Colour Beyond the Brand Book", "In Praise of Empty States",
          "Writing Is Designing", "Forms People Actually Finish", "Prototyping with Real Data",
          "The Redesign We Didn't Ship", "Sound, Touch and Other Forgotten Senses", "Critique Without Casualties",
          "Designing for One Hand", "Icons That Travel Well", "From Tokens to Themes", "Make It Boring, Make It Better",
          "Interfaces for Ageing Eyes", "Dark Patterns, Bright Alternatives", "Sketching in Public",
          "Dense Screens Done Right", "Error Messages Worth Reading", "Lessons from a Furniture Workshop",
          "Right to Left and Back Again", "The Last Five Percent"}},
        {"Engineering", "ENG", "Building software that stays fast, sound and pleasant to change.", 0x3b82f6, 6,
         "Engine Room", {"Performance", "Architecture"},
         {"Staff Engineer", "Principal Engineer", "Head of Platform", "Reliability Lead"},
         {"Every system is simple until its second year.",
          "It worked on the whiteboard, it worked in staging, and then real people arrived.",
          "The hardest bugs live between two components that are each behaving perfectly."},
         {"What to measure before changing anything", "How to migrate in steps that can be undone",
          "Tests that earn their keep", "When the dull solution is the right one"},
         {"Offline First, Ten Years On", "The Millisecond Budget", "Deleting a Million Lines of Code",
          "Sync Is Harder Than You Think", "Postmortems People Want to Read", "One Database Is Probably Enough",
          "Time Zones: A Love Story", "Builds in Under a Minute", "Migrating a Ledger While It Runs",
          "Testing the Unhappy Path", "APIs That Age Gracefully", "Back to the Monolith",
          "Debugging as a Scientific Method", "Security for Small Teams", "What the Profiler Saw",
          "Feature Flags and How to Retire Them", "Queues, Retries and Regret", "Reading Code Aloud",
          "On Call Without Burning Out", "Fast on a Five-Year-Old Phone", "Caching, Honestly", "The Case for Plain Text",
          "Shipping on Fridays", "Types as Documentation", "Search from Scratch", "Looking After Your Dependencies",
          "Software That Lasts Thirty Years"}},
        {"Product", "PRO", "Finding out what is worth building, and what is not.", 0xf59e0b, 1, "Chart Room",
         {"Research", "Strategy"},
         {"VP of Product", "Group Product Manager", "Head of Research", "Founder"},
         {"Customers seldom ask for what they need, but they show it all the time.",
          "A roadmap is a list of bets, and most teams never go back to see which ones paid.",
          "Building the thing is rarely the expensive part. Building the wrong thing is."},
         {"Interview questions that get honest answers", "How to size a bet before making it",
          "Signs that a feature should be retired", "A one-page format for decisions"},
         {"Saying No, Kindly", "Roadmaps Without Dates", "Five Interviews a Week", "Pricing Is a Feature",
          "The First Ten Minutes", "When the Metric Lies", "How to Retire a Product", "Strategy on One Page",
          "What the Support Inbox Knows", "Small Bets, Fast Answers", "Finding Your First Hundred Customers",
          "Beyond the A/B Test", "Building for People Who Didn't Choose You", "The Pivot, One Year Later",
          "Research on a Shoestring", "Why People Really Leave", "Launching in Twelve Countries",
          "Public Services, Product Thinking", "Growth Without Tricks", "The Art of the Changelog",
          "Marketplaces from Zero", "A Week in the Customer's Warehouse", "Scope Is a Verb", "Your Second Product",
          "Betas Worth Joining", "Naming Things for Humans", "Done Is a Decision"}},
        {"Data & AI", "DAT", "Turning data into decisions that deserve trust.", 0x8b5cf6, 8, "Observatory",
         {"Machine Learning", "Privacy"},
         {"Research Scientist", "Head of Data", "Machine Learning Lead", "Privacy Engineer"},
         {"A convincing demo takes a weekend. A dependable product takes rather longer.",
          "Behind every tidy chart is a pile of judgement calls.",
          "More data does not settle an argument unless people agree on the question."},
         {"How to build an evaluation set that you can trust", "What not to collect in the first place",
          "Ways to show uncertainty without losing the reader", "When a simple rule beats a model"},
         {"From Demo to Dependable", "Charts That Change Minds", "Small Models, Big Results", "Privacy by Subtraction",
          "Evaluating What You Cannot Predict", "The Dashboard Nobody Opened", "Humans in the Loop, Happily",
          "Forecasting for Sceptics", "Data Contracts in Practice", "Explaining a Model to Your Grandmother",
          "Learning on the Device", "Bias Hides in the Labels", "Cause, Effect and Coffee",
          "Recommendations Without the Rabbit Hole", "A Year of Cleaning Data", "Designing for Wrong Answers",
          "Maps, Sensors and City Bikes", "Speech for Small Languages", "What Anonymous Really Means",
          "Real Time, Only When It Matters", "Open Data, Open Questions", "When Models Drift",
          "Statistics for Busy People", "Your First Data Hire", "Auditing an Algorithm", "Synthetic Data, Real Risks",
          "The Joy of Spreadsheets"}},
        {"Leadership", "LEA", "Growing teams in which people do their best work.", 0xef6c3b, 7, "Captain's Hall",
         {"Culture", "Careers"},
         {"Chief Technology Officer", "Director of Engineering", "Leadership Coach", "Chief People Officer"},
         {"Nobody is ready for their first team, and the second is different again.",
          "Culture is what happens in the meetings that you are not in.",
          "The habits that carry a team of ten will quietly sink a team of fifty."},
         {"How to open a difficult conversation", "Which meetings to cancel first",
          "What a fair career ladder looks like", "Ways to hand over work and mean it"},
         {"Your First Ninety Days", "Feedback That Lands", "Hiring for Potential", "The Four-Day Experiment",
          "Leading Across Nine Time Zones", "From Ten to a Hundred", "Fewer Meetings, Better Ones",
          "Influence Without a Title", "Disagree Well", "Career Ladders with Room to Wander", "A Culture of Writing",
          "When a Good Team Gets Stuck", "Apprenticeships That Work", "Open Salaries, Three Years In",
          "Managing Up, Down and Sideways", "Calm in a Crisis", "Back from Management, by Choice",
          "Welcoming the New Colleague", "Reorganising Without the Wreckage", "Rest Is Part of the Job",
          "What Choirs Know About Teamwork", "Budgets for Makers", "Mentors, Sponsors and Friends",
          "Delegation for Perfectionists", "Teams of Many Kinds of Mind", "Telling Hard News", "Leaving Well"}},
        {"Climate", "CLI", "Technology that fits within the planet's means.", 0x10b981, 3, "Winter Garden",
         {"Energy", "Circular Design"},
         {"Head of Sustainability", "Energy Systems Lead", "Materials Researcher", "Urban Planner"},
         {"The greenest kilowatt-hour is the one that nobody needed.",
          "Targets are easy to announce. This is about the years that come after.",
          "Some of the most useful climate work looks a lot like ordinary maintenance."},
         {"Where the footprint of a product really lies", "How to make the case to a finance team",
          "Numbers that are good enough to act on", "Three changes to make this quarter"},
         {"The Weight of a Web Page", "Designed to Be Repaired", "Computing When the Wind Blows",
          "Heating a City with Its Servers", "Carbon Accounting for Builders", "The Ten-Year Phone",
          "Streets for People", "Software for the Smart Grid", "Packaging That Comes Back", "Counting Trees from Orbit",
          "Green Claims You Can Defend", "A Second Life for Batteries", "Cleaner Shipping, Port by Port",
          "Building with Timber and Data", "Less Food in the Bin", "Nudges That Last", "Preparing for the Next Flood",
          "Energy Owned by Neighbours", "Supply Chains in Daylight", "The Night Train Revival", "Listening to the Ocean",
          "Low-Tech, High Impact", "Funding the Unglamorous", "Materials Grown, Not Mined", "Every Job Is a Climate Job",
          "Farming with Sensors", "Reasons for Hope, with Footnotes"}},
    };
    // Handing out a reference spares the caller a copy of six entries with 44 texts each. A caller
    // that stores the result in a plain auto variable makes that copy after all; const auto & does
    // not.
    return kTracks;
}

// Sixty speakers, each no more than a first name and a family name. No job title, company or track
// is tied to a name here, so whatever pairs them has to come from the caller. First names do not
// repeat, nor do family names, which keeps speakers apart even where just one of the two is shown.
// Check a new name against the whole list to keep it that way.
const std::vector<SpeakerText> &speakers() {
    // Several names contain letters outside ASCII, so this file has to be saved and compiled as
    // UTF-8. Text that goes through drawLine is read with QString::fromStdString, which expects
    // that encoding; in any other, those letters would come out wrong. It also means that bytes
    // and letters are not the same count: É takes two bytes, so an initial cut off after the first
    // byte would be half a letter. Convert to QString before taking names apart.
    static const std::vector<SpeakerText> kSpeakers = {
        {"Ingrid", "Solheim"}, {"Mateo", "Alvarado"}, {"Amara", "Nwosu"}, {"Henrik", "Dahlgaard"},
        {"Yuki", "Hayashida"}, {"Omar", "Bensalem"}, {"Clara", "Whitlock"}, {"Kwame", "Asante-Boyd"},
        {"Sofia", "Marchetti"}, {"Lars", "Egeland"}, {"Leila", "Farrokh"}, {"Daniel", "Okonjo"},
        {"Freja", "Vinther"}, {"Arjun", "Raghavan"}, {"Élodie", "Chastain"}, {"Marcus", "Thorne"},
        {"Hana", "Kovářová"}, {"Diego", "Quintana"}, {"Zainab", "Idris"}, {"Oskar", "Lindgren"},
        {"Mei", "Zhou"}, {"Callum", "O'Rourke"}, {"Anneke", "Verbeek"}, {"Tariq", "Haddad"},
        {"Lucía", "Ibarra"}, {"Emil", "Juhl"}, {"Naomi", "Abara"}, {"Piotr", "Wrona"},
        {"Saga", "Nyström"}, {"Kenji", "Morioka"}, {"Isabel", "Carvalho"}, {"Samuel", "Tesfaye"},
        {"Greta", "Uhlmann"}, {"Rohan", "Gokhale"}, {"Aoife", "Devlin"}, {"Mikkel", "Bruun"},
        {"Thandi", "Mokoena"}, {"Luca", "Pellegrini"}, {"Noor", "Rahmani"}, {"Theo", "Ashdown"},
        {"Aino", "Kallio"}, {"Emeka", "Udeh"}, {"Camille", "Roussel"}, {"Min-jun", "Seo"},
        {"Valentina", "Ospina"}, {"Anders", "Foss"}, {"Divya", "Iyer"}, {"Gabriel", "Lacerda"},
        {"Maren", "Eckhoff"}, {"Yusuf", "Yalçın"}, {"Harriet", "Pemberton"}, {"Nikos", "Galanis"},
        {"Linh", "Truong"}, {"Søren", "Hvidt"}, {"Rania", "Jaber"}, {"Elias", "Winterberg"},
        {"Tove", "Agerholm"}, {"Andrei", "Ciobanu"}, {"Imani", "Easton"}, {"Hugo", "Delacroix"},
    };
    // The vector is const and never grows after it is built, so pointers and references to its
    // entries stay good until the program shuts down. Callers can keep the address of a speaker
    // instead of copying the names.
    return kSpeakers;
}

// Twenty-four companies, whose order is part of their meaning. drawBanner takes its number minus 2
// as the index and its number minus 1 as the mark: banner 2 shows the first entry with mark 1, and
// banner 25 shows the last with mark 24. Inserting or removing an entry in the middle therefore
// gives every later company another banner number and another mark. Adding at the end leaves the
// existing ones alone, but raises the highest banner number and needs a mark to go with it.
const std::vector<CompanyText> &companies() {
    // The colour is written as 0xRRGGBB. drawBanner runs it from a darker shade on the left to the
    // full colour on the right and sets white text on top, so a pale colour would make long lines
    // hard to read. The six categories have four companies each and are repeated as plain text, so
    // a different spelling would amount to a seventh. The last text starts with a small letter and
    // has no full stop: it is the rest of a sentence that begins with the company's name.
    static const std::vector<CompanyText> kCompanies = {
        {"Kitewire", 0x2563eb, "Infrastructure", "Ship on Friday. Sleep on Saturday.", "runs deployments that roll themselves back"},
        {"Halo & Finch", 0xdb2777, "Design Tools", "One canvas for the whole team.", "makes a shared canvas for designers and engineers"},
        {"Verdwell Grid", 0x059669, "Climate Tech", "Clean power, by the hour.", "matches workloads to the hours of cleanest power"},
        {"Tessellate Labs", 0x7c3aed, "Data & Analytics", "Every number has a story.", "traces each figure back to its source"},
        {"Morrowtide", 0xea580c, "Collaboration", "Good mornings for remote teams.", "replaces status meetings with a daily digest"},
        {"Brisklane", 0x0891b2, "Developer Tools", "Builds before your coffee cools.", "caches and shares builds across a whole company"},
        {"Ridgeback Security", 0x334155, "Infrastructure", "Quietly on guard.", "finds leaked keys before anybody else does"},
        {"Plumbline", 0x4f46e5, "Data & Analytics", "Measure what matters.", "offers product analytics without personal data"},
        {"Orbitfold", 0x0d9488, "Climate Tech", "See the forest and the trees.", "turns satellite pictures into forest inventories"},
        {"Cratewise", 0xb45309, "Infrastructure", "Storage without surprises.", "keeps files safe for decades at a flat price"},
        {"Pinwheel Type", 0xe11d48, "Design Tools", "Letters with character.", "draws typefaces for two hundred languages"},
        {"Quarterly North", 0x1d4ed8, "Collaboration", "Plans that stay honest.", "links goals to the work that is really under way"},
        {"Duplex Audio", 0x9333ea, "Collaboration", "Hear everyone.", "builds meeting-room microphones that favour quiet voices"},
        {"Arrowroot", 0x16a34a, "Developer Tools", "Find the cause, fast.", "replays a failure step by step in the debugger"},
        {"Bluebell Research", 0x3b82f6, "Design Tools", "Meet your users this week.", "recruits research participants in thirty countries"},
        {"Fernwood Studio", 0x3f6212, "Design Tools", "Thoughtful by nature.", "designs public services with the people who use them"},
        {"Gridlark", 0xd97706, "Data & Analytics", "Spreadsheets, grown up.", "puts a real database behind familiar rows and columns"},
        {"Eastlight Solar", 0xf59e0b, "Climate Tech", "Every roof counts.", "helps neighbours to own a solar roof together"},
        {"Larchwood Relay", 0x0f766e, "Developer Tools", "Messages that arrive.", "delivers notifications exactly once"},
        {"Cairn Learning", 0x64748b, "Collaboration", "Leave a trail for the next person.", "turns team know-how into short courses"},
        {"Upwell", 0x0284c7, "Data & Analytics", "Forecasts you can explain.", "predicts demand and shows its reasoning"},
        {"Loop & Mend", 0xc026d3, "Climate Tech", "Nothing is single-use.", "repairs and resells company laptops and phones"},
        {"Stackhaven", 0x4338ca, "Infrastructure", "Your cloud, close to home.", "runs small data centres that heat nearby homes"},
        {"Windrose Testing", 0xdc2626, "Developer Tools", "Every device, every commit.", "runs tests on a thousand real phones"},
    };
    // drawBanner calls this each time it paints a sponsor and binds one entry by reference, which
    // costs no more than a check that the table exists. It copies just the name and slogan,
    // because those share variables with the event's own title and dates.
    return kCompanies;
}

// Eleven information pages, each with an identifier, a title, a group and a body in HTML. The
// bodies contain the placeholders {event}, {venue}, {street} and {city}, which are returned as
// they stand, so the caller has to fill them in before showing a page. A value put there lands in
// the middle of markup and must be escaped as HTML, for instance when a venue has an ampersand in
// its name. Titles and groups are plain text with a bare ampersand, as in "Eat & Drink", and need
// the same care if they are placed in HTML.
const std::vector<PageText> &pages() {
    // Long bodies are split over several literals that the compiler joins without adding anything,
    // so the space at the end of a piece is needed to keep two words apart. Some facts are written
    // out instead of using a placeholder: the welcome, travel and perks pages all say three days,
    // and several pages mention the harbour or the quay. An event of another length or in another
    // kind of place needs those sentences edited by hand. Identifiers share the prefix "page-" and
    // must stay unique to tell the pages apart.
    static const std::vector<PageText> kPages = {
        {"page-welcome", "Welcome", "Essentials",
         "<p>Welcome to <b>{event}</b>. For three days, {venue} is home to designers, engineers and product people who "
         "care about making things well.</p><p>Nobody can see everything, so do not try. Pick a few sessions, leave room "
         "for the hallway, and say hello to somebody who came alone.</p><h3>Getting started</h3><ul><li>Collect your "
         "badge in the Atrium from 8:00.</li><li>Add sessions to My Schedule and set a reminder.</li><li>Ask anyone in a "
         "green scarf for help.</li></ul>"},
        {"page-travel", "Getting Here", "Essentials",
         "<p>{venue} is at <b>{street}</b>, ten minutes from the centre of {city}.</p><h3>By bike</h3><p>There is guarded "
         "parking by the main entrance.</p><h3>By public transport</h3><p>Your badge is your ticket on all three days. "
         "The harbour ferry stops at our door every twenty minutes.</p><h3>From the airport</h3><p>Take the train to the "
         "central station and change to the ferry. Allow forty minutes.</p>"},
        {"page-wifi", "Wi-Fi & Charging", "Essentials",
         "<p>Join the open network <b>{venue} Guest</b>. It reaches every room and the quay.</p><p>There are lockers with "
         "chargers beside the cloakroom, and sockets under the first three rows of every room.</p>"},
        {"page-access", "Accessibility", "Essentials",
         "<p>Every room is step-free and has a hearing loop. Keynotes have live captions and sign language "
         "interpretation.</p><p>The quiet room on the second floor is open all day. If anything would make your visit "
         "easier, tell us at the help desk.</p>"},
        {"page-conduct", "Code of Conduct", "Essentials",
         "<p>We want {event} to be a place where everybody can do their best thinking.</p><ul><li>Be kind, and assume "
         "that others know things you do not.</li><li>Ask before taking somebody's picture.</li><li>Harassment of any "
         "kind ends your visit.</li></ul><p>To report a concern in confidence, write to "
         "<a href=\"mailto:care@events.example\">care@events.example</a>.</p>"},
        {"page-bakery", "Salt & Rye Bakery", "Eat & Drink",
         "<p>Cardamom buns, dark rye and the best coffee on the quay, four minutes from our door.</p><p>Open from 7:00. "
         "Show your badge for a free refill.</p>"},
        {"page-market", "The Boat Shed Market", "Eat & Drink",
         "<p>Thirty kitchens under one roof, with long tables that suit a group of new friends.</p><p>Open until 23:00, "
         "with plenty for vegans.</p>"},
        {"page-baths", "Harbour Baths", "Things to Do",
         "<p>Start the day as the locals do: a short swim and a long sauna.</p><p>Towels are waiting for attendees from "
         "6:30 to 8:30.</p>"},
        {"page-walk", "Old Town by Night", "Things to Do",
         "<p>An hour's walk past the warehouses, bridges and courtyards of old {city}.</p><p>Guides leave from the Atrium "
         "every evening at 18:00.</p>"},
        {"page-perks", "Attendee Perks", "",
         "<p>Your badge opens a few more doors in {city} this week.</p><ul><li>Free city bikes for three days</li><li>Two "
         "for one at the design museum</li><li>Recordings of all sessions, a month before everybody else</li></ul>"},
        {"page-lounge", "Patron Lounge", "",
         "<p>Thank you for supporting our scholarship tickets. The lounge on the top floor is yours from 8:00 to 19:00, "
         "with desks, good chairs and a view of the harbour.</p>"},
    };
    // The pages come back const, so placeholders have to be replaced in a copy of the body. That
    // keeps the templates whole: the same page can be filled in again for another event, with its
    // braces still in place.
    return kPages;
}

} // namespace qh::services
