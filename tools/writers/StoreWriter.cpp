// The page store, template library and resource store writers.
#include "tools/writers/StoreWriter.h"

namespace zq::writers {

// Builds big-endian binary blocks: the template library, page store, title data and resource
// store, each returned as a byte vector. BigEndianBytes collects the bytes, and its methods return
// the object itself so that calls chain in field order. Where a block stores offsets to later
// parts, those parts are first written to buffers of their own and measured, or zero slots are
// filled in afterwards. Some parts, such as scripts, handlers and the sprite collection, arrive as
// ready bytes and are copied without a length.
BigEndianBytes& BigEndianBytes::Be16(int value)
{
    m_Bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
    m_Bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    return *this;
}

// Only the low 32 bits of the wider argument are kept, so -1 becomes FF FF FF FF and offsets have
// to stay below 4 GiB.
BigEndianBytes& BigEndianBytes::Be32(std::int64_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        m_Bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    return *this;
}

BigEndianBytes& BigEndianBytes::Text(const std::string& text)
{
    // The length is 16-bit and counts bytes, with no terminator: AB gives 00 02 41 42.
    Be16(static_cast<int>(text.size()));
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    return *this;
}

BigEndianBytes& BigEndianBytes::Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    m_Bytes.push_back(red);
    m_Bytes.push_back(green);
    m_Bytes.push_back(blue);
    return *this;
}

BigEndianBytes& BigEndianBytes::Bytes(const std::vector<std::uint8_t>& bytes)
{
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

namespace {

void WriteTemplate(BigEndianBytes& out, const TemplateSpec& spec)
{
    // An absent anchor, position or inset leaves only its flag in the record, so the fields after
    // it move up.
    out.Be16(spec.pageKind).Be16(spec.id).Bool(spec.anchor.has_value());
    if (spec.anchor)
        out.Be16(spec.anchor->first).Be16(spec.anchor->second);
    out.Bool(spec.useAnchorPanel).Be16(spec.width).Be16(spec.height).Bool(spec.position.has_value());
    if (spec.position)
        out.Be16(spec.position->first).Be16(spec.position->second);
    out.Bool(spec.hasCaption).Be16(spec.frameWidth);
    for (bool flag : spec.windowFlags)
        out.Bool(flag);
    out.Be16(spec.placementFlags).Be16(spec.captionHeight).Bool(spec.singleOpen).Bool(spec.centred);
    out.Bool(spec.inset.has_value());
    if (spec.inset) {
        for (int value : *spec.inset)
            out.Be16(value);
    }
    for (const std::vector<int>* list : { &spec.values, &spec.printPanels }) {
        out.Be16(static_cast<int>(list->size()));
        for (int value : *list)
            out.Be16(value);
    }
    out.Be16(static_cast<int>(spec.panels.size()));
    for (const PanelDefinitionSpec& panel : spec.panels) {
        out.Be16(panel.kind).Be16(panel.id).Bool(panel.value.has_value());
        if (panel.value)
            out.Be32(*panel.value);
        out.Colour(panel.colour[0], panel.colour[1], panel.colour[2]);
        out.Be16(panel.width).Be16(panel.height).Be16(panel.x).Be16(panel.y);
    }
    out.Be16(spec.handlerCount).Bytes(spec.handlers);
}

}

std::vector<std::uint8_t> WriteTemplateLibrary(const TemplateLibrarySpec& spec)
{
    BigEndianBytes out;
    out.Be16(spec.name).Be16(spec.width).Be16(spec.height).Be16(spec.name2).Be16(spec.name3);
    out.Colour(spec.colour[0], spec.colour[1], spec.colour[2]).Bool(spec.destroyPopups);
    // The two global scopes' variables, the second scope's functions and the built-in table.
    if (spec.scripts.empty())
        out.Be16(0).Be16(0).Be16(0).Be16(0);
    else
        out.Bytes(spec.scripts);
    // Unlike a template's optional anchor, the limit keeps its 32-bit slot when absent, filled
    // with storedLimitWhenAbsent, so the fields after it do not move.
    out.Be16(spec.value).Bool(spec.limit.has_value()).Be32(spec.limit.value_or(spec.storedLimitWhenAbsent));
    out.Be32(static_cast<std::int64_t>(spec.startPages.size()));
    for (std::int32_t page : spec.startPages)
        out.Be32(page);
    out.Be16(static_cast<int>(spec.templates.size()));
    for (const TemplateSpec& definition : spec.templates)
        WriteTemplate(out, definition);
    out.Be16(spec.globalHandlerCount).Bytes(spec.globalHandlers);
    return out.Get();
}

std::vector<std::uint8_t> WritePageStore(const PageStoreSpec& spec)
{
    BigEndianBytes head;
    // Empty texts still take their two length bytes, which keeps the country in fifth place.
    head.Text(spec.product).Text(spec.version).Text("").Text("").Text(spec.country).Text("").Text("");

    BigEndianBytes names;
    names.Be16(static_cast<int>(spec.names.size()));
    for (const std::string& name : spec.names)
        names.Text(name);

    BigEndianBytes records;
    std::vector<std::int64_t> offsets;
    for (const auto& record : spec.records) {
        // Offsets count from the first record. An absent record gets -1 and takes no space: sizes
        // 10, none and 4 give 0, -1 and 10.
        offsets.push_back(record ? static_cast<std::int64_t>(records.Size()) : -1);
        if (record)
            records.Bytes(*record);
    }
    // Overrides replace only the stored offset, after the real ones are known; the record bytes
    // stay where they are, and an index past the table is ignored.
    for (const auto& [index, offset] : spec.rawOffsets)
        if (index < offsets.size())
            offsets[index] = offset;
    BigEndianBytes table;
    table.Be32(static_cast<std::int64_t>(offsets.size()));
    for (std::int64_t offset : offsets)
        table.Be32(offset);

    // The 12 bytes are the three 32-bit fields written after the head. With a head of 20 bytes,
    // names of 10, a template block of 100 and a table of 16, the names start at 32, the table at
    // 142 and the records at 158.
    const std::int64_t nameStart = static_cast<std::int64_t>(head.Size()) + 12;
    const std::int64_t templateEnd = nameStart + static_cast<std::int64_t>(names.Size() + spec.templateBlock.size());
    const std::int64_t objectBase = templateEnd + static_cast<std::int64_t>(table.Size());
    BigEndianBytes store;
    // The sums above hold only for this order of parts. The second field is the length of the
    // names, while the other two are positions from the start of the store.
    store.Bytes(head.Get()).Be32(objectBase).Be32(static_cast<std::int64_t>(names.Size())).Be32(templateEnd);
    store.Bytes(names.Get()).Bytes(spec.templateBlock).Bytes(table.Get()).Bytes(records.Get());
    return store.Get();
}

std::vector<std::uint8_t> WriteAmbientTable(const std::vector<TitleAmbientSpec>& sounds)
{
    BigEndianBytes table;
    table.Be16(static_cast<int>(sounds.size()));
    for (const TitleAmbientSpec& pair : sounds)
        table.Be32(pair.page).Be16(pair.sound);
    return table.Get();
}

std::vector<std::uint8_t> WriteTitleData(const TitleDataSpec& spec)
{
    BigEndianBytes block;
    // Two zero offsets hold the place until the parts they point to are appended.
    block.Be32(0).Be32(0).Be16(static_cast<int>(spec.options.size()));
    for (const TitleOptionSpec& option : spec.options)
        block.Be16(option.id).Bool(option.on).Be16(option.value);
    block.Be16(static_cast<int>(spec.characterStyles.size()));
    for (const CharacterStyleSpec& style : spec.characterStyles) {
        block.Be16(style.id).Be16(style.reserved);
        for (const std::uint8_t* colour : { style.background, style.text, style.highlightBackground, style.highlightText })
            block.Colour(colour[0], colour[1], colour[2]);
        block.Be16(style.size).Bool(style.bold).Bool(style.italic).Bool(style.underline).Bool(style.transparent);
        block.Text(style.face).Be16(style.weight);
    }
    block.Be16(static_cast<int>(spec.paragraphStyles.size()));
    for (const ParagraphStyleSpec& style : spec.paragraphStyles) {
        // The alignment takes a single byte, unlike the 16-bit fields around it.
        block.Be16(style.id).Be16(style.reserved).Be16(style.characterStyleId).Bytes({ static_cast<std::uint8_t>(style.alignment) });
        block.Be16(style.spaceBefore).Be16(style.spaceAfter).Be16(style.firstIndent).Be16(style.indent);
    }
    block.Be16(static_cast<int>(spec.findSites.size()));
    for (const TitleFindSiteSpec& site : spec.findSites) {
        block.Text(site.name).Text(site.displayName).Be32(site.pageId).Be32(site.linkListId).Text(site.caption);
        block.Be16(static_cast<int>(site.globeSites.size()));
        for (const int globeSite : site.globeSites)
            block.Be16(globeSite);
    }
    std::vector<std::uint8_t> bytes = block.Get();
    // The offsets count from the block's first byte and stand in its first eight bytes.
    auto patchOffset = [&bytes](std::size_t at, std::size_t offset) {
        // Puts the highest byte first, like Be32, but over existing bytes: 300 becomes 00 00 01
        // 2C.
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(offset >> (24 - 8 * i));
    };
    // Without link sets no table is written and the first offset stays 0.
    if (!spec.linkSets.empty()) {
        patchOffset(0, bytes.size());
        BigEndianBytes table;
        table.Be16(static_cast<int>(spec.linkSets.size())).Be16(static_cast<int>(spec.linkSets.size()));
        for (std::size_t set = 0; set < spec.linkSets.size(); ++set) {
            table.Be32(static_cast<std::int32_t>(set)).Be16(static_cast<int>(spec.linkSets[set].size()));
            for (const TitleLocationSpec& location : spec.linkSets[set]) {
                table.Be16(static_cast<int>(location.levels.size())).Be16(location.value);
                for (const auto& [page, transition] : location.levels)
                    table.Be32(page).Be16(transition);
            }
        }
        const std::vector<std::uint8_t> written = table.Get();
        bytes.insert(bytes.end(), written.begin(), written.end());
    }
    // This has to come after the link table is appended and before the second part is, since the
    // current size is where the second part starts.
    patchOffset(4, bytes.size());
    BigEndianBytes second;
    second.Be16(static_cast<int>(spec.positions.size()));
    for (const TitlePositionSpec& record : spec.positions)
        second.Be32(record.page).Be16(record.first).Be16(record.second).Be16(record.x).Be16(record.y);
    // Ready table bytes take the place of ambientSounds, which is then not used.
    if (spec.ambientTable.empty())
        second.Bytes(WriteAmbientTable(spec.ambientSounds));
    else
        second.Bytes(spec.ambientTable);
    if (spec.spriteCollection.empty())
        second.Be16(0).Be16(0);
    else
        second.Bytes(spec.spriteCollection);
    second.Be32(spec.siteListId).Be32(spec.entryListId);
    for (const int id : spec.progressVariableIds)
        second.Be16(id);
    const std::vector<std::uint8_t> written = second.Get();
    bytes.insert(bytes.end(), written.begin(), written.end());
    return bytes;
}

std::vector<std::uint8_t> WriteResourceStore(const std::vector<ResourceItemSpec>& items)
{
    BigEndianBytes out;
    std::vector<std::int64_t> starts;
    for (const ResourceItemSpec& item : items) {
        // Items are stored back to back, and the size so far is the start of the next one: items
        // of 5 and 3 bytes start at 0 and 5, and the index at 8.
        starts.push_back(static_cast<std::int64_t>(out.Size()));
        out.Bytes(item.bytes);
    }
    const std::int64_t indexAt = static_cast<std::int64_t>(out.Size());
    out.Be16(static_cast<int>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i) {
        out.Text(items[i].name).Be32(static_cast<std::int64_t>(items[i].bytes.size())).Be32(0x2F000000);
        out.Be32(static_cast<std::int64_t>(items[i].bytes.size())).Be32(starts[i]);
    }
    // The position of the index comes last, so a reader can take the final four bytes to find the
    // index behind the items.
    out.Be32(indexAt);
    return out.Get();
}

}
