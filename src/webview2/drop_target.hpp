#pragma once
// The host's drop target, registered in place of the engine's on its windows: drags
// that carry files are reported to the host and never reach the page; every other drag
// is refused, so nothing is ever dropped into the page.
#include <string>
#include <vector>

#include "platform/web_view_settings.hpp"
#include "webview2/com_object.hpp"
#include "webview2/com_ptr.hpp"

namespace moorhaven::webview2 {

class DropTarget final : public IDropTarget {
 public:
  // `view` is the window positions are measured from.
  DropTarget(HWND view, DragDropHandler report) : view_(view), report_(std::move(report)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    return query_interface<IDropTarget>(this, iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return count_.add(); }
  ULONG STDMETHODCALLTYPE Release() override { return count_.release(this); }

  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

 private:
  void report(DragDropEvent::Kind kind, std::vector<std::string> paths, POINTL point);
  // Runs one of the calls above; `f` answers whether the drag would copy.
  template <class F>
  HRESULT guarded(DWORD* effect, F f) noexcept;

  HWND view_;
  DragDropHandler report_;
  bool files_ = false;  // the current drag carries files
  RefCount count_;
};

// The paths of the files a drag carries: a classic file list first, else a shell item
// array's file-system paths. Empty when it carries no files.
std::vector<std::string> dragged_files(IDataObject* data);

}  // namespace moorhaven::webview2
