// Interoperability of the demo server's realtime endpoint with the protocol's
// official peers: the JavaScript client "pusher-js" and the Node server SDK
// "pusher" (pinned in package-lock.json, installed by scripts/install-deps).
// Our own client takes part through the escucha_realtime program.
//
// Environment (set by CTest): KORVALE_DEVSERVER, KORVALE_ESCUCHA, KORVALE_REALTIME_KEY.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import PusherClient from 'pusher-js';
import PusherServer from 'pusher';

const KEY = process.env.KORVALE_REALTIME_KEY;
const SECRET = 'secreto-de-interoperabilidad';
const APP_ID = 'interop';
const TIMEOUT_MS = 20000;

const procesos = [];
const clientes = [];
let dir;
let base;
let wsPort;
let sdk;
let tokenAtlas;
let tokenNorte;

// Resolves with the first value the predicate accepts among the lines of a
// process's stdout, or fails after the time-out.
function esperarLinea(lineas, acepta, descripcion) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`sin ${descripcion}`)), TIMEOUT_MS);
    const revisar = (linea) => {
      const valor = acepta(linea);
      if (valor !== undefined) {
        clearTimeout(timer);
        lineas.off('line', revisar);
        resolve(valor);
      }
    };
    lineas.on('line', revisar);
  });
}

// Resolves once the condition holds (checked every 20 ms), or fails after the time-out.
function hasta(condicion, descripcion) {
  return new Promise((resolve, reject) => {
    const inicio = Date.now();
    const revisar = setInterval(() => {
      if (condicion()) {
        clearInterval(revisar);
        resolve();
      } else if (Date.now() - inicio > TIMEOUT_MS) {
        clearInterval(revisar);
        reject(new Error(`sin ${descripcion}`));
      }
    }, 20);
  });
}

function iniciar(programa, args, env = {}) {
  const proceso = spawn(programa, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'pipe', 'ignore'] });
  procesos.push(proceso);
  return { proceso, lineas: createInterface({ input: proceso.stdout }) };
}

async function api(metodo, ruta, { token, json, form } = {}) {
  const headers = { Accept: 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  let body;
  if (json) {
    headers['Content-Type'] = 'application/json';
    body = JSON.stringify(json);
  } else if (form) {
    headers['Content-Type'] = 'application/x-www-form-urlencoded';
    body = new URLSearchParams(form).toString();
  }
  const respuesta = await fetch(base + ruta, { method: metodo, headers, body });
  return { status: respuesta.status, body: await respuesta.json().catch(() => null) };
}

async function login(email, tenantId) {
  const json = { email, password: 'demo1234' };
  if (tenantId) json.tenant_id = tenantId;
  return (await api('POST', '/login', { json })).body;
}

function clienteJs(token) {
  const cliente = new PusherClient(KEY, {
    cluster: 'interop',
    wsHost: '127.0.0.1',
    wsPort,
    forceTLS: false,
    enabledTransports: ['ws'],
    disableStats: true,
    channelAuthorization: {
      endpoint: `${base}/broadcasting/auth`,
      transport: 'ajax',
      headers: { Authorization: `Bearer ${token}`, Accept: 'application/json' },
    },
  });
  clientes.push(cliente);
  return cliente;
}

// Subscribes and resolves with the channel once confirmed, or rejects with the
// status of a refused authorisation.
function suscribir(cliente, canal) {
  return new Promise((resolve, reject) => {
    const channel = cliente.subscribe(canal);
    channel.bind('pusher:subscription_succeeded', () => resolve(channel));
    channel.bind('pusher:subscription_error', (error) => reject(Object.assign(new Error('rechazada'), error)));
  });
}

function siguienteCodigo(channel) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('sin código')), TIMEOUT_MS);
    const recibir = (data) => {
      clearTimeout(timer);
      channel.unbind('codigo.escaneado', recibir);
      resolve(data.codigo);
    };
    channel.bind('codigo.escaneado', recibir);
  });
}

function conectado(cliente) {
  return new Promise((resolve) => {
    if (cliente.connection.state === 'connected') resolve();
    else cliente.connection.bind('connected', () => resolve());
  });
}

before(async () => {
  assert.ok(process.env.KORVALE_DEVSERVER && process.env.KORVALE_ESCUCHA && KEY, 'faltan variables de entorno');
  dir = mkdtempSync(join(tmpdir(), 'korvale-interop-'));
  const servidor = iniciar(process.env.KORVALE_DEVSERVER, [
    '--port', '0', '--ws-port', '0', '--reset', '--data', join(dir, 'demo.sqlite'),
    '--realtime-secret', SECRET, '--realtime-app-id', APP_ID,
  ]);
  const linea = await esperarLinea(servidor.lineas, (l) => (l.includes('escuchando en') ? l : undefined), 'arranque');
  base = linea.match(/http:\/\/127\.0\.0\.1:\d+\/gestion\/api/)[0];
  wsPort = Number(linea.match(/ws:\/\/127\.0\.0\.1:(\d+)/)[1]);
  sdk = new PusherServer({ appId: APP_ID, key: KEY, secret: SECRET, host: '127.0.0.1', port: String(wsPort), useTLS: false });

  tokenAtlas = (await login('duenio@korvale.demo')).token;
  const eleccion = await login('dosgimnasios@korvale.demo');
  const norte = eleccion.tenants.find((t) => t.nombre_comercio === 'Fuerza Norte');
  tokenNorte = (await login('dosgimnasios@korvale.demo', norte.id)).token;
  assert.ok(tokenAtlas && tokenNorte);
});

after(() => {
  for (const cliente of clientes) cliente.disconnect();
  for (const proceso of procesos) proceso.kill();
  if (dir) rmSync(dir, { recursive: true, force: true });
});

test('pusher-js, the server SDK, the phone stand-in and our client see the same codes', async () => {
  const sesion = (await api('POST', '/sesiones-pos', { token: tokenAtlas })).body;
  const canal = `private-sesion-pos.${sesion.id}`;

  const js = clienteJs(tokenAtlas);
  const channel = await suscribir(js, canal);

  const nuestro = iniciar(process.env.KORVALE_ESCUCHA, [base, String(wsPort), sesion.id], { ESCUCHA_TOKEN: tokenAtlas });
  await esperarLinea(nuestro.lineas, (l) => (l === 'suscripto' ? true : undefined), 'suscripción de nuestro cliente');
  const nuestros = [];
  nuestro.lineas.on('line', (l) => {
    if (l.startsWith('codigo ')) nuestros.push(l.slice('codigo '.length));
  });

  let esperado = siguienteCodigo(channel);
  await sdk.trigger(canal, 'codigo.escaneado', { codigo: '7790000000011' });
  assert.equal(await esperado, '7790000000011');

  esperado = siguienteCodigo(channel);
  const relevo = await api('POST', '/celular/escanear', { json: { pairing_token: sesion.pairing_token, codigo: 'ABC 12' } });
  assert.equal(relevo.status, 200);
  assert.equal(relevo.body.entregado, 2);
  assert.equal(await esperado, 'ABC 12');

  await hasta(() => nuestros.length >= 2, 'códigos en nuestro cliente');
  assert.deepEqual(nuestros, ['7790000000011', 'ABC 12']);
});

test("the SDK's channel authorisation equals the demo server's", async () => {
  const sesion = (await api('POST', '/sesiones-pos', { token: tokenAtlas })).body;
  const canal = `private-sesion-pos.${sesion.id}`;
  const js = clienteJs(tokenAtlas);
  await conectado(js);
  const socketId = js.connection.socket_id;

  const delServidor = await api('POST', '/broadcasting/auth', { token: tokenAtlas, form: { socket_id: socketId, channel_name: canal } });
  assert.equal(delServidor.status, 200);
  assert.deepEqual(delServidor.body, sdk.authorizeChannel(socketId, canal));
});

test('a wrong token and another gym are refused', async () => {
  const sesion = (await api('POST', '/sesiones-pos', { token: tokenAtlas })).body;
  const canal = `private-sesion-pos.${sesion.id}`;

  await assert.rejects(suscribir(clienteJs('token-que-no-existe'), canal), (e) => e.status === 401);
  await assert.rejects(suscribir(clienteJs(tokenNorte), canal), (e) => e.status === 403);

  // A signature the SDK makes for another socket does not open the channel.
  const intruso = clienteJs(tokenAtlas);
  await conectado(intruso);
  const errores = [];
  intruso.connection.bind('error', (e) => errores.push(e));
  const ajena = sdk.authorizeChannel('1.2', canal);
  intruso.send_event('pusher:subscribe', { channel: canal, auth: ajena.auth });
  await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('sin error')), TIMEOUT_MS);
    intruso.connection.bind('error', () => {
      clearTimeout(timer);
      resolve();
    });
  });
  assert.equal(errores[0].data.code, 4009);
});
