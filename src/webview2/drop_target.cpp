#include "webview2/drop_target.hpp"

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <utility>

#include "core/contain.hpp"
#include "webview2/await.hpp"
#include "webview2/web_view.hpp"
#include "win32/ui_thread.hpp"

namespace moorhaven::webview2 {
namespace {

std::vector<std::string> classic_file_list(IDataObject* data) {
  std::vector<std::string> paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return paths;
  if (auto* drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      const UINT length = DragQueryFileW(drop, i, nullptr, 0);
      std::wstring path(length, L'\0');
      if (length > 0 && DragQueryFileW(drop, i, path.data(), length + 1) == length) {
        paths.push_back(win32::to_utf8(path));
      }
    }
    GlobalUnlock(medium.hGlobal);
  }
  // The medium owns the list: releasing it frees the list, once.
  ReleaseStgMedium(&medium);
  return paths;
}

std::vector<std::string> shell_items(IDataObject* data) {
  std::vector<std::string> paths;
  ComPtr<IShellItemArray> items;
  if (FAILED(SHCreateShellItemArrayFromDataObject(data, __uuidof(IShellItemArray),
                                                  reinterpret_cast<void**>(items.put()))) ||
      !items) {
    return paths;
  }
  DWORD count = 0;
  if (FAILED(items->GetCount(&count))) return paths;
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IShellItem> item;
    if (FAILED(items->GetItemAt(i, item.put())) || !item) continue;
    LPWSTR path = nullptr;
    const HRESULT named = item->GetDisplayName(SIGDN_FILESYSPATH, &path);
    const win32::CoTaskMemPtr<wchar_t> owned(path);
    if (SUCCEEDED(named) && path) paths.push_back(win32::to_utf8(path));
  }
  return paths;
}

}  // namespace

std::vector<std::string> dragged_files(IDataObject* data) {
  if (!data) return {};
  auto paths = classic_file_list(data);
  if (paths.empty()) paths = shell_items(data);
  return paths;
}

void DropTarget::report(DragDropEvent::Kind kind, std::vector<std::string> paths, POINTL point) {
  if (!report_) return;
  DragDropEvent event{.kind = kind, .paths = std::move(paths), .position = {}};
  if (kind != DragDropEvent::Kind::leave) {
    POINT client{point.x, point.y};
    ScreenToClient(view_, &client);
    event.position = PhysicalPoint{client.x, client.y};
  }
  report_(event);
}

// The system calls these from its drag loop: an exception stops here, and the drag is
// then refused (the effect is set before anything can throw).
template <class F>
HRESULT DropTarget::guarded(DWORD* effect, F f) noexcept {
  win32::expect_ui_thread("the drop target");
  if (effect) *effect = DROPEFFECT_NONE;
  return contain("the drop target", E_UNEXPECTED, [&] {
    const bool copy = f();
    if (effect) *effect = copy ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  });
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD, POINTL point,
                                                DWORD* effect) {
  return guarded(effect, [&] {
    auto paths = dragged_files(data);
    files_ = !paths.empty();
    if (files_) report(DragDropEvent::Kind::enter, std::move(paths), point);
    return files_;
  });
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  return guarded(effect, [&] {
    if (files_) report(DragDropEvent::Kind::over, {}, point);
    return files_;
  });
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() {
  return guarded(nullptr, [&] {
    if (files_) report(DragDropEvent::Kind::leave, {}, {});
    files_ = false;
    return false;
  });
}

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  return guarded(effect, [&] {
    const bool had_files = std::exchange(files_, false);
    if (had_files) report(DragDropEvent::Kind::drop, dragged_files(data), point);
    return had_files;
  });
}

void HostWebView::take_drops() {
  if (!settings_.drag_drop_handler) return;
  drop_target_.reset();
  *drop_target_.put() = new DropTarget(container_, settings_.on_drag_drop);
  // The engine registers its own target on the windows it makes inside the container;
  // ours replaces it on each, so the page never receives a dragged file.
  EnumChildWindows(
      container_,
      [](HWND child, LPARAM self) noexcept -> BOOL {
        return contain("taking drops", TRUE, [&] {
          reinterpret_cast<HostWebView*>(self)->take_drops_on(child);
          return TRUE;
        });
      },
      reinterpret_cast<LPARAM>(this));
  // And the engine's own handling of drops from outside goes off where it can.
  if (auto controller4 = query<ICoreWebView2Controller4>(controller_.get())) {
    succeeded(controller4->put_AllowExternalDrop(FALSE), "put_AllowExternalDrop");
  }
}

void HostWebView::take_drops_on(HWND window) {
  RevokeDragDrop(window);  // the system lets go of the engine's target, if it had one
  if (SUCCEEDED(RegisterDragDrop(window, drop_target_.get()))) drop_windows_.push_back(window);
}

void HostWebView::child_created(HWND child) {
  // A window the engine makes after creation: ours goes there first, so the engine's
  // own registration finds the window taken.
  if (drop_target_) take_drops_on(child);
}

}  // namespace moorhaven::webview2
