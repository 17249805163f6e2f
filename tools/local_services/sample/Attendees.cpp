/*
 * Makes an attendee's profile from nothing but a number, so the same number gives the same person
 * on every run and no profile has to be stored. The number picks a region in turn, then a pair of
 * names within it. A mixed form of the number picks the city, company, title and biography, and
 * decides which optional fields are there. The choices depend on the length and order of the
 * lists, so an edit to a list can change many existing profiles.
 */
#include "sample/Attendees.h"

#include <QString>

#include <array>

namespace qh::services {
namespace {

// The pointers refer to string literals, which last as long as the program. The three parts are
// copied into the `address` of a profile.
struct Place {
    const char *city;
    const char *state;
    const char *country;
};

/// Names that go together, and where such people might live.
struct Region {
    // This list must be as long as `lastNames`, because the walk through the pairs counts passes
    // by the one and wraps by the other. Its length should not be a multiple of seven: with 14
    // names, a stride of seven would reach just two last names in a whole pass.
    std::vector<const char *> firstNames;
    std::vector<const char *> lastNames;
    // The number of places is free, but there must be at least one, since `pick` divides by the
    // size of the list.
    std::vector<Place> places;
};

// Attendees take the regions in turn, so with these 23 regions attendees 1, 24 and 47 share the
// first one. Adding, removing or moving a region therefore gives most numbers another person.
const std::vector<Region> &regions() {
    // The table is built once, on the first call, and then lives until the program ends. That lets
    // callers keep references to a region or a place.
    static const std::vector<Region> kRegions = {
        {{"Astrid", "Mads", "Ida", "Rasmus", "Karin", "Magnus", "Sigrid", "Jonas", "Liv", "Erik", "Nanna", "Tobias",
          "Hedda", "Viktor", "Elin", "Anton"},
         {"Kjærgaard", "Lindahl", "Sørensen", "Haugland", "Bergström", "Nielsen", "Ødegaard", "Virtanen", "Holm",
          "Strand", "Åkesson", "Lund", "Mikkelsen", "Korhonen", "Dahl", "Ekdal"},
         {{"Copenhagen", "", "Denmark"},
          {"Aarhus", "", "Denmark"},
          {"Oslo", "", "Norway"},
          {"Stockholm", "", "Sweden"},
          {"Helsinki", "", "Finland"},
          {"Malmö", "", "Sweden"}}},
        {{"Lena", "Maximilian", "Johanna", "Felix", "Katharina", "Jan", "Anouk", "Pieter", "Lotte", "Stefan", "Miriam",
          "Lukas", "Femke", "Moritz", "Clara", "Bram"},
         {"Hoffmann", "van der Berg", "Schäfer", "de Vries", "Krüger", "Bakker", "Wagner", "Janssen", "Richter",
          "Visser", "Neumann", "Smit", "Zimmermann", "Mulder", "Brandstetter", "Meijer"},
         {{"Berlin", "", "Germany"},
          {"Hamburg", "", "Germany"},
          {"Munich", "", "Germany"},
          {"Amsterdam", "", "Netherlands"},
          {"Rotterdam", "", "Netherlands"},
          {"Vienna", "", "Austria"},
          {"Zürich", "", "Switzerland"}}},
        {{"Chloé", "Antoine", "Manon", "Julien", "Inès", "Mathieu", "Léa", "Thomas", "Margaux", "Nicolas", "Pauline",
          "Bastien", "Amélie", "Quentin", "Juliette", "Rémi"},
         {"Lefèvre", "Moreau", "Dubois", "Girard", "Fontaine", "Mercier", "Lambert", "Rousseau", "Perrin", "Garnier",
          "Chevalier", "Marchand", "Dupont", "Faure", "Leroy", "Brunet"},
         {{"Paris", "", "France"},
          {"Lyon", "", "France"},
          {"Nantes", "", "France"},
          {"Brussels", "", "Belgium"},
          {"Geneva", "", "Switzerland"},
          {"Montréal", "QC", "Canada"}}},
        {{"Lucía", "Javier", "Carmen", "Alejandro", "Paula", "Sergio", "Marta", "Pablo", "Elena", "Andrés", "Valeria",
          "Diego", "Camila", "Mateo", "Ximena", "Tomás"},
         {"García", "Fernández", "Rodríguez", "Navarro", "Morales", "Herrera", "Castillo", "Romero", "Vargas", "Ortega",
          "Delgado", "Ruiz", "Mendoza", "Aguilar", "Salazar", "Peña"},
         {{"Madrid", "", "Spain"},
          {"Barcelona", "", "Spain"},
          {"Valencia", "", "Spain"},
          {"Mexico City", "", "Mexico"},
          {"Bogotá", "", "Colombia"},
          {"Buenos Aires", "", "Argentina"},
          {"Santiago", "", "Chile"}}},
        {{"Beatriz", "João", "Mariana", "Rafael", "Inês", "Tiago", "Larissa", "Gustavo", "Catarina", "Bruno",
          "Fernanda", "Rodrigo", "Sofia", "Pedro", "Letícia", "Vinícius"},
         {"Santos", "Oliveira", "Costa", "Pereira", "Almeida", "Ribeiro", "Carvalho", "Gomes", "Martins", "Rocha",
          "Barbosa", "Araújo", "Monteiro", "Teixeira", "Moura", "Cardoso"},
         {{"Lisbon", "", "Portugal"},
          {"Porto", "", "Portugal"},
          {"São Paulo", "SP", "Brazil"},
          {"Rio de Janeiro", "RJ", "Brazil"},
          {"Belo Horizonte", "MG", "Brazil"}}},
        {{"Giulia", "Matteo", "Francesca", "Lorenzo", "Chiara", "Alessandro", "Martina", "Davide", "Elisa", "Riccardo",
          "Federica", "Simone", "Alice", "Tommaso", "Beatrice", "Nicolò"},
         {"Rossi", "Bianchi", "Romano", "Colombo", "Ricci", "Marino", "Greco", "Bruno", "Gallo", "Conti", "De Luca",
          "Mancini", "Costantini", "Rinaldi", "Lombardi", "Moretti"},
         {{"Milan", "", "Italy"}, {"Turin", "", "Italy"}, {"Bologna", "", "Italy"}, {"Rome", "", "Italy"}}},
        {{"Agnieszka", "Tomasz", "Zofia", "Michał", "Magdalena", "Paweł", "Karolina", "Krzysztof", "Natalia",
          "Bartosz"},
         {"Nowak", "Wójcik", "Mazur", "Krawczyk", "Zając", "Kaczmarek", "Pawlak", "Sikora", "Grabowski", "Wieczorek"},
         {{"Warsaw", "", "Poland"}, {"Kraków", "", "Poland"}, {"Wrocław", "", "Poland"}, {"Gdańsk", "", "Poland"}}},
        {{"Eszter", "Bence", "Dóra", "Gábor", "Réka", "Márton", "Zsófia", "Ádám", "Anna", "Levente"},
         {"Horváth", "Szabó", "Varga", "Tóth", "Nagy", "Kovács", "Molnár", "Farkas", "Balogh", "Papp"},
         {{"Budapest", "", "Hungary"}, {"Debrecen", "", "Hungary"}, {"Vienna", "", "Austria"}}},
        {{"Eleni", "Dimitris", "Katerina", "Giorgos", "Maria", "Kostas", "Sofia", "Nikos", "Despina", "Yannis"},
         {"Georgiou", "Konstantinou", "Alexiou", "Ioannou", "Antoniou", "Christodoulou", "Petrou", "Dimitriou",
          "Vasiliou", "Stavrou"},
         {{"Athens", "", "Greece"}, {"Thessaloniki", "", "Greece"}, {"Nicosia", "", "Cyprus"}}},
        {{"Zeynep", "Emre", "Elif", "Can", "Ayşe", "Burak", "Defne", "Mert", "Selin", "Kerem"},
         {"Yılmaz", "Kaya", "Demir", "Şahin", "Çelik", "Aydın", "Öztürk", "Doğan", "Arslan", "Koç"},
         {{"Istanbul", "", "Türkiye"}, {"Izmir", "", "Türkiye"}, {"Ankara", "", "Türkiye"}}},
        {{"Yasmin", "Karim", "Layla", "Youssef", "Nadia", "Hassan", "Salma", "Omar", "Dalia", "Khalid", "Farah",
          "Samir"},
         {"El-Amin", "Haddad", "Mansour", "Khoury", "Nasser", "Saleh", "Abboud", "Farouk", "Sabbagh", "Aziz", "Hijazi",
          "Bakr"},
         {{"Dubai", "", "United Arab Emirates"},
          {"Amman", "", "Jordan"},
          {"Beirut", "", "Lebanon"},
          {"Cairo", "", "Egypt"},
          {"Casablanca", "", "Morocco"},
          {"Doha", "", "Qatar"}}},
        {{"Shirin", "Dariush", "Mina", "Reza", "Parisa", "Arash", "Niloufar", "Kian", "Roya", "Babak"},
         {"Hosseini", "Tehrani", "Karimi", "Ahmadi", "Nazari", "Rostami", "Jafari", "Moradi", "Sadeghi", "Farahani"},
         {{"Tehran", "", "Iran"}, {"Isfahan", "", "Iran"}, {"Toronto", "ON", "Canada"}, {"Hamburg", "", "Germany"}}},
        {{"Chiamaka", "Tunde", "Adaeze", "Oluwaseun", "Ngozi", "Babajide", "Folake", "Chukwuemeka", "Temitope",
          "Ifeanyi"},
         {"Okonkwo", "Adebayo", "Eze", "Ogunleye", "Balogun", "Okafor-Bello", "Nwachukwu", "Adeyemi-Cole", "Oyelaran",
          "Ibekwe"},
         {{"Lagos", "", "Nigeria"}, {"Abuja", "", "Nigeria"}, {"Port Harcourt", "", "Nigeria"}}},
        {{"Ama", "Kofi", "Efua", "Kwabena", "Abena", "Yaw", "Akosua", "Kwame", "Esi", "Kojo"},
         {"Mensah", "Boateng", "Owusu", "Asante", "Appiah", "Osei", "Agyeman", "Darko", "Antwi", "Frimpong"},
         {{"Accra", "", "Ghana"}, {"Kumasi", "", "Ghana"}, {"London", "", "United Kingdom"}}},
        {{"Wanjiru", "Akinyi", "Otieno", "Njeri", "Zanele", "Sipho", "Thabo", "Lerato", "Amani", "Nia"},
         {"Kamau", "Mwangi", "Ochieng", "Wambui", "Nkosi", "Dlamini", "Ndlovu", "Mokoena", "Mutua", "Kariuki"},
         {{"Nairobi", "", "Kenya"},
          {"Cape Town", "", "South Africa"},
          {"Johannesburg", "", "South Africa"},
          {"Kigali", "", "Rwanda"}}},
        {{"Priyanka", "Rahul", "Ananya", "Vikram", "Kavya", "Aditya", "Meera", "Siddharth", "Ishita", "Karthik",
          "Sneha", "Nikhil", "Aarti", "Varun", "Lakshmi", "Farhan"},
         {"Sharma", "Patel", "Krishnan", "Reddy", "Nair", "Mehta", "Banerjee", "Subramanian", "Kapoor", "Desai",
          "Chatterjee", "Pillai", "Joshi", "Menon", "Rao", "Qureshi"},
         {{"Bengaluru", "", "India"},
          {"Mumbai", "", "India"},
          {"Pune", "", "India"},
          {"Hyderabad", "", "India"},
          {"Chennai", "", "India"},
          {"Singapore", "", "Singapore"}}},
        {{"Wei", "Jing", "Hao", "Xiu", "Ming", "Li Na", "Jun", "Yan", "Chen", "Mei Ling", "Tao", "Hui", "Kai", "Fang",
          "Yu", "Lan"},
         {"Wang", "Li", "Zhang", "Liu", "Chen", "Yang", "Huang", "Zhao", "Wu", "Zhou", "Xu", "Sun", "Ma", "Zhu", "Hu",
          "Guo"},
         {{"Shanghai", "", "China"},
          {"Shenzhen", "", "China"},
          {"Hong Kong", "", "China"},
          {"Taipei", "", "Taiwan"},
          {"Singapore", "", "Singapore"}}},
        {{"Haruka", "Takumi", "Aiko", "Ren", "Sakura", "Daichi", "Yui", "Sota", "Emi", "Kenta"},
         {"Tanaka", "Suzuki", "Watanabe", "Ishikawa", "Nakamura", "Kobayashi", "Ōta", "Fujimoto", "Sato", "Inoue"},
         {{"Tokyo", "", "Japan"}, {"Osaka", "", "Japan"}, {"Fukuoka", "", "Japan"}, {"Kyoto", "", "Japan"}}},
        {{"Ji-woo", "Min-ho", "Seo-yeon", "Hyun-woo", "Da-eun", "Jae-won", "Soo-ah", "Dong-hyun", "Ye-jin", "Tae-yang"},
         {"Kim", "Park", "Choi", "Jung", "Kang", "Yoon", "Han", "Lim", "Shin", "Oh"},
         {{"Seoul", "", "South Korea"}, {"Busan", "", "South Korea"}, {"Incheon", "", "South Korea"}}},
        {{"Mai", "Quang", "Thu", "Minh", "Lan Anh", "Duc", "Hoa", "Tuan", "Ngoc", "Bao"},
         {"Nguyen", "Tran", "Pham", "Le", "Hoang", "Vo", "Dang", "Bui", "Do", "Huynh"},
         {{"Ho Chi Minh City", "", "Vietnam"}, {"Hanoi", "", "Vietnam"}, {"Da Nang", "", "Vietnam"}}},
        {{"Eleanor", "Oliver", "Siobhán", "Rory", "Imogen", "Harry", "Niamh", "Fergus", "Charlotte", "Alfie", "Eilidh",
          "Hamish", "Rosie", "Declan", "Bethan", "Owen"},
         {"Whitaker", "Hughes", "Gallagher", "MacLeod", "Pritchard", "O'Connell", "Fairbairn", "Kennedy", "Ashworth",
          "Murphy", "Campbell", "Llewellyn", "Sutherland", "Byrne", "Holloway", "McKenna"},
         {{"London", "", "United Kingdom"},
          {"Manchester", "", "United Kingdom"},
          {"Edinburgh", "", "United Kingdom"},
          {"Bristol", "", "United Kingdom"},
          {"Dublin", "", "Ireland"},
          {"Cork", "", "Ireland"},
          {"Cardiff", "", "United Kingdom"}}},
        {{"Madison", "Tyler", "Jasmine", "Marcus", "Brooke", "Jordan", "Keisha", "Caleb", "Hannah", "Andre", "Megan",
          "Trevor", "Aaliyah", "Brandon", "Lauren", "Darnell"},
         {"Johnson", "Williams", "Brooks", "Coleman", "Reyes", "Sullivan", "Patterson", "Jenkins", "Foster", "Bennett",
          "Washington", "Hayes", "Carter", "Mitchell", "Ramirez", "Nakashima"},
         {{"San Francisco", "CA", "United States"},
          {"Seattle", "WA", "United States"},
          {"New York", "NY", "United States"},
          {"Austin", "TX", "United States"},
          {"Chicago", "IL", "United States"},
          {"Boston", "MA", "United States"},
          {"Denver", "CO", "United States"},
          {"Atlanta", "GA", "United States"},
          {"Portland", "OR", "United States"}}},
        {{"Olivia", "Liam", "Charlotte", "Noah", "Ava", "Lachlan", "Isla", "Ethan", "Mia", "Hemi", "Aroha", "Cooper",
          "Zoe", "Tane", "Ruby", "Finn"},
         {"Thompson", "Walker", "Kelly", "Ngata", "Robinson", "Parata", "Harris", "Young", "King", "Wright", "Te Whare",
          "Martin", "Clarke", "Anderson", "Lee", "Scott"},
         {{"Sydney", "NSW", "Australia"},
          {"Melbourne", "VIC", "Australia"},
          {"Brisbane", "QLD", "Australia"},
          {"Auckland", "", "New Zealand"},
          {"Wellington", "", "New Zealand"},
          {"Toronto", "ON", "Canada"},
          {"Vancouver", "BC", "Canada"}}},
    };
    return kRegions;
}

// The size of the array comes from its entries, so a company can be added without changing a
// count. It does change the remainder in `pick`, though, and with it the company of many
// attendees.
const std::array kCompanies = {
    "Kitewire",
    "Halo & Finch",
    "Verdwell Grid",
    "Tessellate Labs",
    "Morrowtide",
    "Brisklane",
    "Ridgeback Security",
    "Plumbline",
    "Orbitfold",
    "Cratewise",
    "Pinwheel Type",
    "Quarterly North",
    "Duplex Audio",
    "Arrowroot",
    "Saltmarsh Bank",
    "Larkspur Health",
    "Oakhollow Insurance",
    "Ferrous Logistics",
    "Bluefin Retail",
    "Northgate Council",
    "Copperleaf Media",
    "Granary Foods",
    "Stillwater Capital",
    "Meridian Airways",
    "Hearthstone Games",
    "Polaris Telecom",
    "Willowmere Hospital",
    "Cobalt & Crane",
    "Juniper Education",
    "Sunbeam Energy",
    "Atlas Freight",
    "Harbourline Ferries",
    "Quill & Ledger",
    "Riverbend University",
    "Fable Studios",
    "Tidemark Analytics",
    "Lumen Pharmaceuticals",
    "Evergreen Mutual",
    "Silverpine Software",
    "Crescent Robotics",
    "Marigold Travel",
    "Basalt Engineering",
    "Honeycomb Payments",
    "Greywolf Consulting",
    "Kestrel Mobility",
};

const std::array kTitles = {
    "Product Designer",
    "Senior Software Engineer",
    "Engineering Manager",
    "Head of Product",
    "UX Researcher",
    "Data Scientist",
    "Chief Technology Officer",
    "Product Manager",
    "Design Lead",
    "Platform Engineer",
    "Staff Engineer",
    "VP of Engineering",
    "Content Strategist",
    "Marketing Director",
    "Founder",
    "Co-founder & CEO",
    "Service Designer",
    "Frontend Developer",
    "Site Reliability Engineer",
    "Security Architect",
    "Accessibility Specialist",
    "Research Scientist",
    "Head of Design",
    "Developer Advocate",
    "Operations Manager",
    "Principal Consultant",
    "Machine Learning Engineer",
    "QA Lead",
    "Mobile Developer",
    "Solutions Architect",
    "Programme Manager",
    "Technical Writer",
    "Brand Designer",
    "Analytics Lead",
    "Customer Success Manager",
    "Innovation Lead",
    "Lecturer in Interaction Design",
    "Freelance Illustrator",
    "Investor",
    "Community Manager",
};

// About a third of the attendees get one of these, and the others have an empty biography. With so
// few texts, many people share one.
const std::array kBios = {
    "Builds tools that help teams ship calmly. Happy to talk about onboarding, design systems and good coffee.",
    "Spends most days between research notes and prototypes. Ask me about interviewing users who are busy.",
    "Runs a small team that keeps millions of payments moving. Looking to meet people who care about reliability.",
    "Moved from architecture into software a decade ago and never looked back.",
    "Writes about the craft of making things, and tries to practise what she writes.",
    "Here to learn how other teams plan their year. Always up for a walk between sessions.",
    "Mentors new engineers and organises a local meetup on accessibility.",
    "Works on maps, trains and timetables. Will happily explain why your bus was late.",
};

/// A small, fixed mixing of the number, so that neighbours differ in everything.
unsigned mix(unsigned value) {
    // The result must be well spread in its low bits, because callers take remainders of it. A
    // multiplication carries only upwards, so the shifts are needed to bring the high bits down
    // again.
    value ^= value >> 16;
    // Unsigned overflow wraps by definition, so the result is the same on every platform with
    // 32-bit unsigned numbers. Both factors are odd and each shift can be undone, so two different
    // inputs never give the same result. Another constant here would change nearly every profile.
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// `std::size` lets this take both the vectors of a region and the fixed arrays. The result is a
// reference into the list, so the list must outlive it, as the static ones here do.
template <class List>
const auto &pick(const List &list, unsigned seed) {
    // The remainder keeps any seed in range: seed 47 in a list of 45 gives entry 2, counted from
    // 0. An empty list would divide by zero.
    return list[seed % std::size(list)];
}

/// Lower-case ASCII letters and digits, for addresses: "Ødegaard" gives "odegaard".
std::string slug(const std::string &text) {
    // Lower case comes first because the replacements below know only the small letters: "Ø" has
    // to become "ø" before it can become "o".
    QString plain = QString::fromStdString(text).toLower();
    // These letters have no decomposition in Unicode, so the normalization below would leave them
    // whole and the filter would then drop them. Without this step "Ødegaard" would become
    // "degaard".
    plain.replace(u"æ"_qs, u"ae"_qs).replace(u"ø"_qs, u"o"_qs).replace(u"ß"_qs, u"ss"_qs).replace(u"ł"_qs, u"l"_qs);
    // The dotless i is a letter of its own, not an i with a mark, so it needs a replacement as
    // well.
    plain.replace(u"ı"_qs, u"i"_qs);
    std::string slugged;
    // Decomposition splits an accented letter into its base and its mark: "é" becomes "e" and a
    // combining accent. The filter then keeps the first and drops the second.
    for (const QChar c : plain.normalized(QString::NormalizationForm_KD)) {
        // The limit of 128 makes the cast to `char` exact. Spaces, hyphens and apostrophes go too,
        // so "Te Whare" gives "tewhare". A letter that has no ASCII base vanishes without a sign,
        // so a new name in another script would give an empty slug.
        if (c.unicode() < 128 && c.isLetterOrNumber())
            slugged += char(c.unicode());
    }
    return slugged;
}

} // namespace

// Numbers start at 1. The basic keys are there in every profile, while `linkedin_url`,
// `twitter_url`, `website` and `portrait` are added only when their condition holds, so a reader
// must expect them to be missing.
Json sampleAttendeeProfile(int number) {
    const std::vector<Region> &all = regions();
    // Number 1 becomes index 0. The type is unsigned so that the mixing and the remainders below
    // never meet a negative value.
    const unsigned index = unsigned(number - 1);
    const Region &region = all[index % all.size()];
    // Within a region the first names run in order and the last names in a stride of seven, which repeats no pair
    // until every pair has come, as each region has as many last names as first names.
    const unsigned round = index / unsigned(all.size());
    // `round` counts how often the regions have been gone through: attendee 24 has index 23, which
    // is the first region again, in round 1.
    const size_t count = region.firstNames.size();
    const std::string first = region.firstNames[round % count];
    // In round 1 of a region with 16 names this gives first name 1 and last name 7, counted from
    // 0. In round 16 the first names start again, but `round / count` adds 1, so first name 0 now
    // meets last name 1 instead of 0. A region of ten names has 100 pairs, enough for 2300
    // attendees over the 23 regions before one comes back.
    const std::string last = region.lastNames[(round * 7 + round / count) % region.lastNames.size()];
    // The place is mixed from other input than the seed below, so that the city does not simply
    // follow from the company or the title.
    const Place &place = pick(region.places, mix(index * 3 + 1));
    // All the choices below come from this one value. Attendee 1 has the seed 1285909221, which
    // leaves 21 when divided by 25 and 9 when divided by 12, so this person has both a company and
    // a portrait.
    const unsigned seed = mix(index + 17);

    // About one in twenty-five has no company, and one in twelve no portrait.
    const bool hasCompany = seed % 25 != 3;
    // The conditions on the seed are not independent. A remainder of 5 by 12 is also 1 by 4 and 2
    // by 3, so whoever has no portrait always has a `linkedin_url` and never a biography.
    const bool hasPortrait = seed % 12 != 5;
    // The quotient is used so that the company does not follow from the remainder tested above.
    // For the seed of attendee 1 it is 51436368, which gives entry 18 of the 45, counted from 0.
    const std::string company = hasCompany ? pick(kCompanies, seed / 25) : "";
    Json profile = {{"first_name", first},
                    {"last_name", last},
                    {"email", slug(first) + '.' + slug(last) + '.' + std::to_string(number) + "@mail.example"},
                    {"organization_name", company},
                    {"job_title", pick(kTitles, seed / 7)},
                    {"bio", seed % 3 == 0 ? pick(kBios, seed / 11) : ""},
                    {"address", {{"city", place.city}, {"state", place.state}, {"country", place.country}}}};
    if (seed % 4 == 1)
        profile["linkedin_url"] = "https://www.linkedin.example/in/" + slug(first) + slug(last);
    // Only the last two digits of the number are used, so attendee 123 gets 23 and attendee 100
    // gets 0. Unlike the email, this address can come up twice.
    if (seed % 5 == 2)
        profile["twitter_url"] = "https://social.example/@" + slug(first) + std::to_string(number % 100);
    // The test for a company comes first because the host is made from its name, and would be
    // empty without one. A seed that divides by 6 also divides by 3, so everyone with a website
    // has a biography too.
    if (hasCompany && seed % 6 == 0)
        profile["website"] = "https://" + slug(company) + ".example";
    // The portraits are a numbered range that is used again from its start once there are more
    // attendees than pictures. The profile holds the bare number, not a file name, and has no such
    // key when there is no portrait.
    if (hasPortrait)
        profile["portrait"] = kFirstAttendeePortrait + int(index % kAttendeePortraitCount);
    return profile;
}

} // namespace qh::services
