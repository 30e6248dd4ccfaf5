// The engine object as far as the event road and the idle-time scheduler reach it: the one
// instance every subsystem finds through GetEngine, which owns the scheduler and answers for the
// current page and the template library.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCDbfRecord.h"
#include "foundation/ZQCTableString.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

class ZQCAction;
class ZQCIdleScheduler;
class ZQCPackedResourceStore;
class ZQCTemplateLibrary;
class ZQCTitleAppBase;

class ZQCEngine : public ZQCEventObject {
public:
    // Becomes the engine GetEngine answers and makes the scheduler. One engine exists at a time.
    ZQCEngine();
    // Deletes the scheduler with the copies it holds and stops being the engine.
    ~ZQCEngine() override;

    ZQCIdleScheduler* GetScheduler() const { return m_Scheduler; }

    // Hand an action to the scheduler, at the back or at the front of its top queue; nothing for
    // a null action or without a scheduler.
    void Schedule(ZQCAction* action);
    void ScheduleFirst(ZQCAction* action);
    // Asks for a scheduler step.
    void RunScheduler();
    // Ends every scheduled action (the object is not used); called when media stop.
    void NotifyScheduler(ZQCObject* object);

    // The page side of the event road: the current page window, whether the engine still counts
    // it open, the page contents it shows, the handlers of the contents' template (the library
    // reports a missing one) and the library's global handlers. The page and template subsystems
    // answer these; the engine alone knows no page and no library.
    virtual ZQCEventObject* GetCurrentPage();
    virtual ZQCBool IsPageOpen(ZQCEventObject* page);
    virtual ZQCEventObject* GetPageContents(ZQCEventObject* page);
    virtual ZQCHandlerList* GetTemplateHandlers(ZQCEventObject* contents);
    virtual ZQCHandlerList* GetGlobalHandlers();
    // Brings the refresh state up to date; asked for when an action could not be scheduled.
    virtual void RequestRefresh();

    // The packed page store. LoadPageStore reads the version record (checked against the
    // program), the name table, the template library with the title data block after it, and
    // the offset table, then keeps a reader on the store for the records. Every count, length
    // and offset is checked against the file; a store that does not hold together is refused
    // with message 1134 (1019 when memory runs out). True when the store is usable.
    ZQCBool LoadPageStore();
    // Reads the name table of size bytes from the handle's position and lays it out with a zero
    // byte after every name. False when the table is short or an entry runs past its end.
    ZQCBool ReadNameTable(HFILE handle, std::int32_t size);
    // The name at a 0-based index as a view valid for the engine's life; empty outside the table.
    ZQCStringRef GetStoreName(std::int32_t index) const;
    // The store's reader standing on the record of the index; null for an index without a record
    // (offset -1) or outside the offset table. A reader left in error by an earlier record is
    // opened afresh.
    ZQCBinaryReader* GetObjectReader(std::int32_t index);
    // The pool entry equal to the name (exact bytes), added when missing. Only used while names
    // do not come from the store.
    ZQCStringRef InternName(const ZQCStringRef& name);
    void SetNamesFromStore(ZQCBool fromStore);
    ZQCBool IsNamesFromStore() const { return m_NamesFromStore; }
    ZQCTableString& GetStringPool() { return m_StringPool; }
    // The number of entries of the offset table, and the offset of one (relative to the object
    // data); -1 outside the table.
    std::int32_t GetObjectCount() const { return m_ObjectCount; }
    std::int32_t GetObjectOffset(std::int32_t index) const;

    ZQCTemplateLibrary* GetTemplateLibrary() const { return m_TemplateLibrary.get(); }
    // The title application object; the engine owns it from SetTitleObject on.
    ZQCTitleAppBase* GetTitleObject() const { return m_TitleObject.get(); }
    void SetTitleObject(ZQCTitleAppBase* title);
    // The packed resource store, null unless the MungedSprites setting made one; owned.
    ZQCPackedResourceStore* GetResourceStore() const { return m_ResourceStore.get(); }
    void SetResourceStore(ZQCPackedResourceStore* store);
    std::int32_t GetStartPage() const { return m_StartPage; }
    void SetStartPage(std::int32_t page) { m_StartPage = page; }

    // The developer coverage tables beside the program, kept while the Coverage setting is on.
    // A table that does not open switches the setting off for the run, silently.
    void OpenCoverageTables();
    void CloseCoverageTables();
    // Adds 1 to the access count of the page whose store offset the Offsets table names; ids
    // without a record in the store count nothing.
    void RecordPageAccess(const std::int32_t& pageId);

private:
    // Reports a store that cannot be used: message 1134 with the path and the program title.
    void ReportUnusableStore(const ZQCString& path);

    ZQCIdleScheduler* m_Scheduler { nullptr };

    ZQCBool m_NamesFromStore;
    ZQCTableString m_StringPool;
    std::int32_t m_StartPage { 1 };
    // The name table laid out with a zero byte after every name, and one view per name into it.
    std::unique_ptr<char[]> m_NameTable;
    std::unique_ptr<ZQCStringRef[]> m_NameRecords;
    std::int32_t m_NameCount { 0 };
    std::unique_ptr<std::int32_t[]> m_ObjectOffsets;
    std::int32_t m_ObjectCount { 0 };
    std::int32_t m_ObjectBase { 0 };
    ZQCString m_StorePath;
    std::unique_ptr<ZQCBinaryReader> m_ObjectReader;
    std::unique_ptr<ZQCTemplateLibrary> m_TemplateLibrary;
    std::unique_ptr<ZQCTitleAppBase> m_TitleObject;
    std::unique_ptr<ZQCPackedResourceStore> m_ResourceStore;
    ZQCDbfKeyedTable m_CoverageTable;
    ZQCDbfKeyedTable m_OffsetsTable;
};

// The engine, or null while none exists.
ZQCEngine* GetEngine();

// The frame window's WM_USER: one step of the engine's own scheduler. Any other lParam is not a
// scheduler of this engine and is ignored.
void RunSchedulerMessage(LPARAM lParam);
