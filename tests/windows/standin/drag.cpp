// Drags over the engine's window, as the system delivers them to the drop target
// registered there: enter, over, then drop or leave, each answered with a drop effect.
#include <ole2.h>
#include <shlobj.h>

#include <cstring>

#include "engine.hpp"

namespace standin {
namespace {

// What a file manager or an editor puts on a drag: a classic file list, or text.
class DraggedData final : public Object<IDataObject, IDataObject> {
 public:
  // Which formats the object offers depends on which of these is non-empty: files give CF_HDROP
  // and text gives CF_UNICODETEXT.
  DraggedData(std::vector<std::wstring> files, std::wstring text)
      : files_(std::move(files)), text_(std::move(text)) {}

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    // QueryGetData acts as the gate, so GetData serves only the formats and medium that are
    // offered.
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    const std::wstring payload = format->cfFormat == CF_HDROP ? file_list() : text_ + L'\0';
    // A CF_HDROP block begins with a DROPFILES header and puts the paths after it. For one file
    // "C:\a", the payload is 4 + 1 + 1 = 6 wide characters, or 12 bytes, after the header.
    const std::size_t offset = format->cfFormat == CF_HDROP ? sizeof(DROPFILES) : 0;
    const std::size_t bytes = offset + payload.size() * sizeof(wchar_t);
    // GMEM_ZEROINIT leaves the header fields not set below, the drop point and fNC, at zero.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (memory == nullptr) return E_OUTOFMEMORY;
    auto* block = static_cast<BYTE*>(GlobalLock(memory));
    if (offset != 0) {
      auto* header = reinterpret_cast<DROPFILES*>(block);
      // pFiles is the offset from the start of the block to the first path.
      header->pFiles = sizeof(DROPFILES);
      header->fWide = TRUE;
    }
    std::memcpy(block + offset, payload.data(), payload.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    *medium = STGMEDIUM{};
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // Only global memory is offered; any other medium asked for is refused.
    if (format == nullptr || !(format->tymed & TYMED_HGLOBAL)) return DV_E_FORMATETC;
    if (format->cfFormat == CF_HDROP && !files_.empty()) return S_OK;
    if (format->cfFormat == CF_UNICODETEXT && !text_.empty()) return S_OK;
    return DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // When the call fails, the contract wants the output's target device cleared.
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

 private:
  // The paths one after another, each ended by a null, and one more null at the end.
  std::wstring file_list() const {
    std::wstring list;
    for (const std::wstring& file : files_) list += file + L'\0';
    // The extra null ends the list, so the last path is followed by two nulls.
    return list + L'\0';
  }

  std::vector<std::wstring> files_;
  std::wstring text_;
};

std::string effect_text(HRESULT result, DWORD effect) {
  // A failed call is reported as such, whatever effect it left. An effect other than none or copy
  // prints as its number, so COPY|MOVE shows as "3".
  if (FAILED(result)) return "failed";
  return effect == DROPEFFECT_NONE   ? "none"
         : effect == DROPEFFECT_COPY ? "copy"
                                     : std::to_string(effect);
}

}  // namespace

void drag(const std::vector<std::wstring>& files, const std::wstring& text, POINT at, bool drop) {
  // Nothing can be dragged without an engine window, so the event is only logged.
  if (engine_windows().empty()) return log_line("event drag: no engine window");
  HWND window = engine_windows().front();
  // Where the system keeps the target that RegisterDragDrop registered on a window.
  auto* target = static_cast<IDropTarget*>(GetPropW(window, L"OleDropTargetInterface"));
  if (target == nullptr) return log_line("event drag: no drop target on the engine window");
  // The drop target methods take screen coordinates, while `at` is given in the client area.
  ClientToScreen(window, &at);
  const POINTL point{at.x, at.y};
  Ref<IDataObject> data(new DraggedData(files, text));
  std::string described =
      "event drag " + std::to_string(files.size()) + " files" + (text.empty() ? "" : " and text");
  // Each call is offered all three effects afresh, since the target overwrites `effect` with its
  // answer.
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  HRESULT result = target->DragEnter(data.get(), MK_LBUTTON, point, &effect);
  described += ": enter " + effect_text(result, effect);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  // The over step moves 5 pixels on from the entry point.
  result = target->DragOver(MK_LBUTTON, POINTL{point.x + 5, point.y + 5}, &effect);
  described += ", over " + effect_text(result, effect);
  if (drop) {
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    // Key state 0: the button has been let go when the drop arrives.
    result = target->Drop(data.get(), 0, POINTL{point.x + 5, point.y + 5}, &effect);
    described += ", drop " + effect_text(result, effect);
  } else {
    // Without a drop, the drag ends with DragLeave, which has no effect to report.
    described += std::string(", leave ") + (SUCCEEDED(target->DragLeave()) ? "ok" : "failed");
  }
  log_line(described);
}

}  // namespace standin
