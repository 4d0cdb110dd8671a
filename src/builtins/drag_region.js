'use strict';
// Window drag regions: a primary press on an element marked data-host-drag-region
// asks the host to drag the window (a double press toggles maximise) and starts no
// text selection. The page's own controls inside a region stay clickable.
const clickableTags = ['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY'];
const clickableRoles = ['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option'];

function isClickable(element) {
  if (clickableTags.includes(element.tagName.toUpperCase())) {
    return true;
  }
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') {
    return true;
  }
  const tabindex = element.getAttribute('tabindex');
  if (tabindex !== null && tabindex !== '-1') {
    return true;
  }
  return clickableRoles.includes(element.getAttribute('role'));
}

// Walks from the pressed element outwards; the first element that decides wins.
function isDragRegion(path) {
  for (const node of path) {
    if (!(node instanceof HTMLElement)) {
      continue;
    }
    const value = node.getAttribute('data-host-drag-region');
    if (value === null) {
      if (isClickable(node)) {
        return false;
      }
      continue;
    }
    if (value === 'false') {
      return false;
    }
    if (value === 'deep') {
      return true;
    }
    if (value === '' || value === 'true') {
      return node === path[0];
    }
  }
  return false;
}

// Added at document start, so it runs before every mousedown listener the page adds
// to the document later, and stopping here keeps the press from them and the window.
document.addEventListener('mousedown', function (event) {
  if (event.button !== 0 || (event.detail !== 1 && event.detail !== 2)) {
    return;
  }
  if (!isDragRegion(event.composedPath())) {
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  window.__HOST_INTERNALS__.invoke(
    event.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging',
  );
});
