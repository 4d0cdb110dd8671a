'use strict';
// The platform's path separators for page scripts that build file paths. The program
// reports the Windows values on every platform, as its pages expect.
const plugins = window.__HOST_INTERNALS__.plugins;
if (Object.getOwnPropertyDescriptor(plugins, 'path') === undefined) {
  Object.defineProperty(plugins, 'path', {
    value: Object.freeze({ sep: '\\', delimiter: ';' }),
  });
}
