// The extension's connection to Arcavo: our native-messaging host, pairing,
// the sealed session, and the answers for the content script and the popup.
// Page addresses are taken from the browser (the sender's frame), never
// from what a page says.
'use strict';

if (typeof ArcavoCripto === 'undefined') importScripts('cripto.js');

const HOST = 'es.arcavo.navegador';
const C = ArcavoCripto;
const texto = new TextEncoder();
const deTexto = new TextDecoder();

let puerto = null;
let sesion = null; // { clave, enviados, recibidos }
let abriendo = null;
let cola = Promise.resolve(); // sealed messages leave in counter order
let siguientePregunta = 1;
const pendientes = new Map();
let esperaEnClaro = null;
let emparejamiento = { estado: 'ninguno' }; // pendiente (con codigo), aprobado, rechazado, error

function nombreDelNavegador() {
  return /Firefox\//.test(navigator.userAgent) ? 'Firefox' : 'Chromium';
}

function olvidarConexion(motivo) {
  puerto = null;
  sesion = null;
  abriendo = null;
  for (const p of pendientes.values()) p.reject(new Error(motivo));
  pendientes.clear();
  if (esperaEnClaro) esperaEnClaro({ error: motivo });
  esperaEnClaro = null;
  if (emparejamiento.estado === 'pendiente' || emparejamiento.estado === 'enviando') {
    emparejamiento = { estado: 'error', error: motivo };
  }
}

function conectar() {
  if (puerto) return puerto;
  puerto = chrome.runtime.connectNative(HOST);
  puerto.onMessage.addListener((m) => { alRecibir(m).catch(() => {}); });
  puerto.onDisconnect.addListener(() => {
    const error = chrome.runtime.lastError;
    olvidarConexion(error && /not found|no encontr/i.test(error.message || '')
      ? 'Arcavo no está instalado para este navegador'
      : 'Arcavo no está abierto');
  });
  return puerto;
}

async function alRecibir(m) {
  if (m.tipo === 'cifrado') {
    if (!sesion || !(m.contador > sesion.recibidos)) return;
    const claro = await C.abrir(sesion.clave, C.deBase64(m.nonce), C.deBase64(m.datos), 'arcavo ' + m.contador);
    if (!claro) {
      olvidarConexion('Sesión no válida');
      return;
    }
    sesion.recibidos = m.contador;
    const respuesta = JSON.parse(deTexto.decode(claro));
    const espera = pendientes.get(respuesta.pregunta);
    pendientes.delete(respuesta.pregunta);
    if (espera) espera.resolve(respuesta);
    return;
  }
  if (m.tipo === 'emparejamiento') {
    await alEmparejar(m);
    return;
  }
  if (esperaEnClaro) {
    const resolver = esperaEnClaro;
    esperaEnClaro = null;
    resolver(m);
    return;
  }
  if (m.error) {
    // An error in the clear inside a session: it is over.
    sesion = null;
    for (const p of pendientes.values()) p.reject(new Error(m.error));
    pendientes.clear();
  }
}

function enviarEnClaro(mensaje) {
  return new Promise((resolve) => {
    esperaEnClaro = resolve;
    conectar().postMessage(mensaje);
  });
}

async function abrirSesion() {
  const { perfil, clavePar } = await chrome.storage.local.get(['perfil', 'clavePar']);
  if (!clavePar) throw new Error('Navegador no emparejado');
  const nonce = C.aleatorios(16);
  const r = await enviarEnClaro({ tipo: 'sesion', perfil, nonce: C.aBase64(nonce) });
  if (r.error) {
    if (r.error === 'Navegador no emparejado') await chrome.storage.local.remove('clavePar');
    throw new Error(r.error);
  }
  const clave = await C.derivar(C.deBase64(clavePar), C.unir(nonce, C.deBase64(r.nonce)), 'arcavo sesion');
  sesion = { clave, enviados: 0, recibidos: 0 };
}

async function preguntar(op, datos = {}) {
  if (!sesion) {
    if (!abriendo) abriendo = abrirSesion().finally(() => { abriendo = null; });
    await abriendo;
  }
  const actual = sesion;
  const id = siguientePregunta++;
  const respuesta = new Promise((resolve, reject) => pendientes.set(id, { resolve, reject }));
  cola = cola.then(async () => {
    const contador = ++actual.enviados;
    const nonce = C.aleatorios(12);
    const claro = texto.encode(JSON.stringify({ ...datos, op, pregunta: id }));
    const sellado = await C.sellar(actual.clave, nonce, claro, 'navegador ' + contador);
    if (puerto && sesion === actual) {
      puerto.postMessage({ tipo: 'cifrado', contador, nonce: C.aBase64(nonce), datos: C.aBase64(sellado) });
    }
  });
  await cola;
  return respuesta;
}

let parEnCurso = null;

async function emparejar() {
  let { perfil } = await chrome.storage.local.get('perfil');
  if (!perfil) {
    perfil = crypto.randomUUID();
    await chrome.storage.local.set({ perfil });
  }
  const par = await C.nuevoPar();
  parEnCurso = { par, mia: await C.publica(par) };
  emparejamiento = { estado: 'enviando' };
  conectar().postMessage({
    tipo: 'emparejar', perfil, navegador: nombreDelNavegador(), clave: C.aBase64(parEnCurso.mia),
  });
}

async function alEmparejar(m) {
  if (m.estado === 'pendiente' && parEnCurso) {
    const suya = C.deBase64(m.clave);
    const compartido = await C.secreto(parEnCurso.par, suya);
    parEnCurso.clavePar = await C.derivar(compartido, C.unir(parEnCurso.mia, suya), 'arcavo emparejamiento');
    emparejamiento = { estado: 'pendiente', codigo: m.codigo };
  } else if (m.estado === 'aprobado' && parEnCurso && parEnCurso.clavePar) {
    await chrome.storage.local.set({ clavePar: C.aBase64(parEnCurso.clavePar) });
    parEnCurso = null;
    emparejamiento = { estado: 'aprobado' };
  } else {
    parEnCurso = null;
    emparejamiento = { estado: m.estado === 'rechazado' ? 'rechazado' : 'error', error: m.error };
  }
}

// Logins seen submitted, by tab, until the user saves or dismisses them.
async function enviadoPendiente(tab) {
  const clave = 'enviado-' + tab;
  return (await chrome.storage.session.get(clave))[clave];
}

async function responder(mensaje, remitente) {
  // Only our own pages and content scripts talk to us.
  if (remitente.id !== chrome.runtime.id) return { error: 'Remitente no válido' };
  const url = remitente.url;
  const tab = remitente.tab ? remitente.tab.id : null;
  switch (mensaje.tipo) {
    case 'estado': {
      const { clavePar } = await chrome.storage.local.get('clavePar');
      if (!clavePar) return { emparejado: false, emparejamiento };
      try {
        return { emparejado: true, ...(await preguntar('estado')) };
      } catch (e) {
        // A locked vault keeps its pairs sealed: no session opens until it is unlocked.
        if (e.message === 'Bóveda bloqueada') return { emparejado: true, bloqueada: true };
        const sigue = (await chrome.storage.local.get('clavePar')).clavePar;
        return { emparejado: !!sigue, error: e.message, emparejamiento };
      }
    }
    case 'emparejar':
      await emparejar();
      return { hecho: true };
    case 'entradas':
      return preguntar('entradas', { url });
    case 'credencial':
      return preguntar('rellenar', { url, id: String(mensaje.id) });
    case 'buscar':
      return preguntar('buscar', { consulta: String(mensaje.consulta || '') });
    case 'desbloquear':
      // Without a session (the vault is locked) it goes in the clear: it only
      // brings Arcavo's window forward.
      return sesion ? preguntar('desbloquear') : enviarEnClaro({ tipo: 'desbloquear' });
    case 'enviado': {
      if (tab === null || !mensaje.clave) return {};
      const anterior = await enviadoPendiente(tab);
      // Two-step logins: the user name came on the page before.
      const usuario = mensaje.usuario || (anterior && anterior.url && new URL(anterior.url).origin === new URL(url).origin
        ? anterior.usuario : '');
      const { oferta } = await preguntar('comprobar', { url, usuario, clave: mensaje.clave });
      await chrome.storage.session.set({
        ['enviado-' + tab]: { url, usuario, clave: mensaje.clave, titulo: mensaje.titulo || '', oferta },
      });
      return { oferta };
    }
    case 'usuarioEnviado':
      if (tab !== null) {
        await chrome.storage.session.set({ ['enviado-' + tab]: { url, usuario: String(mensaje.usuario || '') } });
      }
      return {};
    case 'pendiente': {
      const enviado = tab === null ? null : await enviadoPendiente(tab);
      if (!enviado || !enviado.oferta || enviado.oferta === 'ninguna') return {};
      if (new URL(enviado.url).origin !== new URL(url).origin) return {};
      return { oferta: enviado.oferta, usuario: enviado.usuario };
    }
    case 'guardar': {
      const enviado = tab === null ? null : await enviadoPendiente(tab);
      await chrome.storage.session.remove('enviado-' + tab);
      if (!enviado || !enviado.clave || !mensaje.si) return {};
      return preguntar('guardar', {
        url: enviado.url, titulo: enviado.titulo, usuario: enviado.usuario, clave: enviado.clave,
      });
    }
    default:
      return { error: 'Mensaje desconocido' };
  }
}

chrome.runtime.onMessage.addListener((mensaje, remitente, contestar) => {
  responder(mensaje, remitente).then(contestar, (e) => contestar({ error: e.message }));
  return true;
});
