// The extension in a real browser: Debian's Chromium, headless, with the
// unpacked extension; the real Arcavo under Xvfb with an open vault; our
// host registered into a temporary HOME; the pairing approved in Arcavo's
// window with the keyboard; and a small site on 127.0.0.1 with the login
// forms the extension must handle, and those it must leave alone.
//   node navegador.test.mjs ARCAVO ARCAVO_CLI EXTENSION
import puppeteer from 'puppeteer-core';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const [arcavo, cli, extension] = process.argv.slice(2).map((p) => path.resolve(p));
const sitio = path.join(path.dirname(fileURLToPath(import.meta.url)), 'sitio');
const ID = 'jcmmmbklcoalokpjhjpomonoomflmgmj';
const MAESTRA = 'clave de prueba';

const raiz = fs.mkdtempSync(path.join(os.tmpdir(), 'arcavo-navegador-'));
const casa = path.join(raiz, 'casa');
const trabajo = path.join(raiz, 'trabajo');
const runtime = path.join(raiz, 'runtime');
const configuracion = path.join(raiz, 'configuracion');
for (const d of [casa, trabajo, runtime, configuracion]) fs.mkdirSync(d, { mode: 0o700 });
const entorno = {
  ...process.env, HOME: casa, XDG_RUNTIME_DIR: runtime, XDG_CONFIG_HOME: configuracion, ARCAVO_REGISTRO: '0',
};

const procesos = [];
const fallos = [];
let navegador = null;

function comprobar(condicion, caso, detalle = '') {
  if (condicion) console.log(`ok ${caso}`);
  else {
    console.log(`FALLO ${caso} ${detalle}`);
    fallos.push(caso);
  }
}

function arcavoCli(argumentos, entrada = '') {
  return execFileSync(cli, argumentos, { cwd: trabajo, env: entorno, input: entrada, stdio: ['pipe', 'pipe', 'ignore'] })
    .toString();
}

const esperar = (ms) => new Promise((r) => setTimeout(r, ms));
async function hasta(condicion, ms = 10000) {
  const fin = Date.now() + ms;
  for (;;) {
    const valor = await condicion();
    if (valor) return valor;
    if (Date.now() > fin) return valor;
    await esperar(50);
  }
}

// The site: every page of sitio/, the other origin's port written into the
// page that frames it.
function servir(puertoAjeno) {
  return new Promise((resolve) => {
    const servidor = http.createServer((pedido, respuesta) => {
      const nombre = path.basename(new URL(pedido.url, 'http://x').pathname) || 'formulario.html';
      const archivo = path.join(sitio, nombre);
      if (!fs.existsSync(archivo)) {
        respuesta.writeHead(404).end();
        return;
      }
      const cuerpo = fs.readFileSync(archivo, 'utf8').replace('PUERTO_AJENO', String(puertoAjeno()));
      respuesta.writeHead(200, { 'content-type': 'text/html; charset=utf-8' }).end(cuerpo);
    });
    servidor.listen(0, '127.0.0.1', () => resolve(servidor));
  });
}

function xvfb() {
  return new Promise((resolve, reject) => {
    const x = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    procesos.push(x);
    x.stdout.once('data', (d) => resolve(':' + d.toString().trim()));
    x.once('exit', () => reject(new Error('Xvfb no arrancó')));
  });
}

function xdotool(pantalla, ...argumentos) {
  return execFileSync('xdotool', argumentos, { env: { ...entorno, DISPLAY: pantalla } }).toString().trim();
}

async function principal() {
  // The vault, with the site's entry, made with the command line.
  arcavoCli(['crear'], `${MAESTRA}\n${MAESTRA}\n`);
  let principal = null;
  let ajeno = null;
  principal = await servir(() => ajeno.address().port);
  ajeno = await servir(() => ajeno.address().port);
  const origen = `http://127.0.0.1:${principal.address().port}`;
  arcavoCli(['agregar', '--titulo', 'Sitio de prueba', '--usuario', 'ana', '--url', origen, '--clave'],
    `${MAESTRA}\nclave-de-ana\n`);
  arcavoCli(['agregar', '--titulo', 'Otro puerto', '--usuario', 'bea', '--url', `http://127.0.0.1:${ajeno.address().port}`,
    '--clave'], `${MAESTRA}\nclave-de-bea\n`);
  arcavoCli(['navegador', 'registrar', '--chromium']);

  // Arcavo, unlocked with the keyboard.
  const pantalla = await xvfb();
  const programa = spawn(arcavo, [], { cwd: trabajo, env: { ...entorno, DISPLAY: pantalla }, stdio: 'ignore' });
  procesos.push(programa);
  const ventana = xdotool(pantalla, 'search', '--sync', '--onlyvisible', '--name', '^Arcavo$').split('\n')[0];
  const teclado = (...teclas) => {
    xdotool(pantalla, 'mousemove', '--window', ventana, '250', '200');
    xdotool(pantalla, ...teclas);
  };
  await esperar(500);
  teclado('type', '--delay', '20', MAESTRA);
  teclado('key', 'Return');

  navegador = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    ignoreDefaultArgs: true,
    pipe: true,
    env: entorno,
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      // Chromium looks for the host's manifest in its user data folder.
      `--user-data-dir=${path.join(casa, '.config', 'chromium')}`,
      `--load-extension=${extension}`, `--disable-extensions-except=${extension}`,
      '--disable-features=DisableLoadExtensionCommandLineSwitch',
      'about:blank',
    ],
  });
  const trabajador = await navegador.waitForTarget(
    (t) => t.type() === 'service_worker' && t.url().startsWith(`chrome-extension://${ID}/`), { timeout: 10000 });
  comprobar(!!trabajador, 'the extension loads with its fixed identifier');

  // Pairing: "Conectar con Arcavo" in the popup, the code compared, and
  // "Conectar" in Arcavo's window (Tab to it, then Space).
  const ventanaEmergente = await navegador.newPage();
  await ventanaEmergente.goto(`chrome-extension://${ID}/ventana.html`);
  await ventanaEmergente.click('#conectar');
  const codigo = await hasta(() => ventanaEmergente.$eval('#codigo', (e) => (e.hidden ? '' : e.textContent)));
  comprobar(/^\d{3} \d{3}$/.test(codigo), 'the popup shows the pairing code', codigo);
  await esperar(300);
  teclado('key', 'Tab');
  teclado('key', 'space');
  const emparejado = await hasta(() => ventanaEmergente.evaluate(
    async () => !!(await chrome.storage.local.get('clavePar')).clavePar));
  comprobar(emparejado, 'pairing approved in Arcavo gives the extension its key');
  // Arcavo keeps the pair's key on this machine only, sealed, never in the synced data folder.
  const { clavePar } = await ventanaEmergente.evaluate(() => chrome.storage.local.get('clavePar'));
  const sellados = fs.readdirSync(path.join(configuracion, 'arcavo')).filter((n) => n.startsWith('navegadores-'));
  const sellado = sellados.length === 1 ? fs.readFileSync(path.join(configuracion, 'arcavo', sellados[0])) : null;
  comprobar(sellado && !sellado.includes(Buffer.from(clavePar, 'base64')) && !sellado.includes(clavePar)
    && !fs.readdirSync(path.join(trabajo, 'datos')).some((n) => n.startsWith('navegadores')),
  'the pair is kept sealed in the configuration folder, not in the data folder', sellados.join(' '));

  const pagina = await navegador.newPage();
  // The mark sits at the right end of the field; its list opens under the
  // field with its first entry focused, so Enter chooses it.
  async function elegirDesdeLaMarca(campo, captura = '') {
    const caja = await campo.boundingBox();
    await pagina.mouse.click(caja.x + caja.width - 13, caja.y + caja.height / 2);
    await esperar(400);
    // ARCAVO_CAPTURAS=<folder> keeps a picture of the open list.
    if (captura && process.env.ARCAVO_CAPTURAS) {
      await pagina.screenshot({ path: path.join(process.env.ARCAVO_CAPTURAS, captura), clip: { x: 0, y: 0, width: 500, height: 160 } });
    }
    await pagina.keyboard.press('Enter');
  }
  const valor = (campo) => campo.evaluate((e) => e.value);
  async function lleno(campo, esperado) {
    return hasta(async () => (await valor(campo)) === esperado, 4000);
  }
  async function abrir(nombre) {
    await pagina.goto(`${origen}/${nombre}`);
    await pagina.waitForSelector('arcavo-capa', { timeout: 5000 });
    await esperar(300);
  }

  for (const nombre of ['formulario.html', 'sin-formulario.html', 'oculto.html']) {
    await abrir(nombre);
    await elegirDesdeLaMarca(await pagina.$('#clave'), nombre === 'formulario.html' ? 'navegador_lista.png' : '');
    const usuario = await lleno(await pagina.$('#usuario'), 'ana');
    const clave = await lleno(await pagina.$('#clave'), 'clave-de-ana');
    comprobar(usuario && clave, `fills ${nombre}`);
  }
  const ocultos = await pagina.$$eval('[id*=oculto], [id*=oculta]', (l) => l.map((e) => e.value).join(''));
  comprobar(ocultos === '', 'hidden forms beside the real one stay empty', ocultos);

  await abrir('sombra.html');
  const enSombra = (id) => pagina.evaluateHandle((i) => document.querySelector('login-caja').shadowRoot.getElementById(i), id);
  await elegirDesdeLaMarca(await enSombra('usuario'));
  comprobar(await lleno(await enSombra('clave'), 'clave-de-ana') && await lleno(await enSombra('usuario'), 'ana'),
    'fills fields in an open shadow root');

  await abrir('tardio.html');
  await pagina.waitForSelector('#clave');
  await esperar(600);
  await elegirDesdeLaMarca(await pagina.$('#clave'));
  comprobar(await lleno(await pagina.$('#clave'), 'clave-de-ana'), 'fills fields added after load');

  await abrir('dos-pasos-1.html');
  await elegirDesdeLaMarca(await pagina.$('#usuario'));
  comprobar(await lleno(await pagina.$('#usuario'), 'ana'), 'fills the user name of a two-step login');
  await abrir('dos-pasos-2.html');
  await elegirDesdeLaMarca(await pagina.$('#clave'));
  comprobar(await lleno(await pagina.$('#clave'), 'clave-de-ana'), 'fills the password of a two-step login');

  await abrir('marco.html');
  const interior = pagina.frames().find((f) => f.url().endsWith('/marco-interior.html'));
  await elegirDesdeLaMarca(await interior.$('#clave'));
  comprobar(await lleno(await interior.$('#clave'), 'clave-de-ana') && await lleno(await interior.$('#usuario'), 'ana'),
    'fills a frame of the page\'s own origin');

  await abrir('marco-ajeno.html');
  await hasta(() => pagina.frames().find((f) => f.url().endsWith('/marco-interior.html')));
  const ajenoInterior = pagina.frames().find((f) => f.url().endsWith('/marco-interior.html'));
  await esperar(800);
  await elegirDesdeLaMarca(await ajenoInterior.$('#clave'));
  await esperar(800);
  comprobar(await valor(await ajenoInterior.$('#clave')) === '' && await valor(await ajenoInterior.$('#usuario')) === '',
    'fills nothing in a frame of another origin');

  // A new login submitted: the page after it offers "Guardar en Arcavo".
  await abrir('nuevo.html');
  await pagina.type('#usuario', 'carla');
  await pagina.type('#clave', 'clave-de-carla');
  await Promise.all([pagina.waitForNavigation(), pagina.click('#entrar')]);
  await pagina.waitForSelector('arcavo-guardar', { timeout: 5000 });
  await esperar(300);
  await pagina.keyboard.press('Enter');
  const guardada = await hasta(() => {
    const entradas = JSON.parse(arcavoCli(['exportar', '--formato', 'json'], `${MAESTRA}\n`));
    return entradas.find((e) => e.clave === 'clave-de-carla');
  });
  comprobar(guardada && guardada.nombreDeUsuario === 'carla' && guardada.url === origen && guardada.titulo === '127.0.0.1',
    'a submitted new login ends as an entry in the vault file', JSON.stringify(guardada));

  // Locked with Ctrl+L: every session dropped, nothing filled.
  teclado('key', 'ctrl+l');
  await esperar(500);
  await abrir('formulario.html');
  await elegirDesdeLaMarca(await pagina.$('#clave'));
  await esperar(1000);
  comprobar(await valor(await pagina.$('#clave')) === '' && await valor(await pagina.$('#usuario')) === '',
    'a locked vault fills nothing');
  await ventanaEmergente.reload();
  const aviso = await hasta(() => ventanaEmergente.$eval('#mensaje', (e) => e.textContent));
  const desbloquear = await ventanaEmergente.$eval('#desbloquear', (e) => !e.hidden);
  comprobar(aviso === 'Bóveda bloqueada' && desbloquear, 'the popup says the vault is locked and offers to unlock', aviso);

  // Unlocked again, the same pair fills: its key was unsealed with the vault.
  teclado('type', '--delay', '20', MAESTRA);
  teclado('key', 'Return');
  await esperar(1500);
  await abrir('formulario.html');
  await elegirDesdeLaMarca(await pagina.$('#clave'));
  comprobar(await lleno(await pagina.$('#clave'), 'clave-de-ana'), 'after the unlock the same pair fills again');
}

const reloj = setTimeout(() => {
  console.log('FALLO the test took more than a minute');
  fallos.push('tiempo');
  terminar();
}, 60000);

async function terminar() {
  clearTimeout(reloj);
  try {
    if (navegador) await navegador.close();
  } catch (e) {
    // already gone
  }
  for (const p of procesos.reverse()) p.kill();
  fs.rmSync(raiz, { recursive: true, force: true });
  process.exit(fallos.length ? 1 : 0);
}

principal().catch((e) => {
  console.log(`FALLO ${e.stack || e}`);
  fallos.push('excepción');
}).finally(terminar);
