// Stand-in for the editor page until it exists: it listens for the native
// close request the way the editor will and shows what it received in data
// attributes of #app, so the window's behaviour can be observed.
const root = document.getElementById("app");
const status = document.getElementById("status");
let closeRequests = 0;

window.pelorinShell
  .listen("native-close-requested", () => {
    closeRequests += 1;
    root.dataset.closeRequests = String(closeRequests);
  })
  .then(
    () => {
      root.dataset.readyAt = String(Date.now());
      root.dataset.ready = "true";
      status.textContent = "Ready.";
    },
    (error) => {
      status.textContent = `Could not enable safe application closing: ${error}`;
    },
  );
