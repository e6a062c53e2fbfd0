// Where an attached file lives in a graph folder: "assets/", the attachment
// id, a hyphen and a safe form of the file's name.
const KEPT_CHARACTERS = 100;
const UNSAFE_RUN = /[^A-Za-z0-9._-]+/g;

// The file name in ASCII letters, digits, ".", "_" and "-" only, its end
// kept (so the extension survives). A last path part may not end in a dot,
// which no portable file system keeps, so trailing dots go too.
export function safeFileName(name) {
  const ascii = String(name ?? '').normalize('NFKD').replace(UNSAFE_RUN, '-');
  const kept = ascii.slice(-KEPT_CHARACTERS).replace(/\.+$/, '');
  return kept === '' ? 'file' : kept;
}

export function attachmentPath(id, fileName) {
  return `assets/${id}-${safeFileName(fileName)}`;
}
