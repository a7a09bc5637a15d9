// A slow link in front of a server on 127.0.0.1: every connection the browser opens to
// it (the page's fetches and the service worker's alike) shares one downlink of `bps`
// bits a second, and every byte each way waits half the round trip; a new connection
// waits one round trip (its handshake) before its first request goes on.
//   const link = await throttle.start(targetPort, { bps: 10e6, rttMs: 40 });  link.url, link.stop()
'use strict';
const net = require('net');

const PIECE = 16384;  // bytes sent in one go down the link

function start(targetPort, { bps, rttMs }) {
  const half = rttMs / 2;
  let linkFree = 0;  // when the shared downlink has sent everything queued so far (ms)
  const sockets = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(targetPort, '127.0.0.1');
    sockets.add(client);
    sockets.add(upstream);
    const opened = Date.now() + rttMs;
    let lastDown = 0;  // when this connection's last piece reaches the browser
    client.on('data', (d) => {
      const at = Math.max(opened, Date.now() + half);
      setTimeout(() => upstream.write(d), at - Date.now());
    });
    upstream.on('data', (d) => {
      for (let i = 0; i < d.length; i += PIECE) {
        const piece = d.subarray(i, i + PIECE);
        const now = Date.now();
        linkFree = Math.max(linkFree, now) + (piece.length * 8 * 1000) / bps;
        lastDown = linkFree + half;
        setTimeout(() => { if (!client.destroyed) client.write(piece); }, lastDown - now);
      }
    });
    upstream.on('end', () => setTimeout(() => client.end(), Math.max(0, lastDown - Date.now())));
    client.on('end', () => upstream.end());
    const drop = () => { client.destroy(); upstream.destroy(); sockets.delete(client); sockets.delete(upstream); };
    client.on('error', drop);
    upstream.on('error', drop);
    client.on('close', () => setTimeout(drop, Math.max(0, lastDown - Date.now())));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => resolve({
      url: 'http://127.0.0.1:' + server.address().port + '/',
      stop: () => { for (const s of sockets) s.destroy(); server.close(); }
    }));
  });
}

module.exports = { start };
