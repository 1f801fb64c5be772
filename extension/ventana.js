// The toolbar popup: pairing, a locked vault, the entries for the page
// shown, and a search the user types when the page has none.
'use strict';

const $ = (id) => document.getElementById(id);
const pedir = (mensaje) => chrome.runtime.sendMessage(mensaje);

async function pestanaActiva() {
  const [pestana] = await chrome.tabs.query({ active: true, currentWindow: true });
  return pestana;
}

function mostrar(texto) {
  $('mensaje').textContent = texto;
}

function listar(entradas) {
  const lista = $('entradas');
  lista.replaceChildren();
  for (const e of entradas) {
    const boton = document.createElement('button');
    boton.type = 'button';
    boton.textContent = e.usuario ? `${e.titulo} — ${e.usuario}` : e.titulo;
    boton.title = e.sitio;
    boton.addEventListener('click', async () => {
      const pestana = await pestanaActiva();
      const r = await chrome.tabs.sendMessage(pestana.id, { tipo: 'rellenarDesdeVentana', id: e.id });
      if (r && r.error) mostrar(r.error);
      else window.close();
    });
    const item = document.createElement('li');
    item.appendChild(boton);
    lista.appendChild(item);
  }
}

async function entradasDeLaPagina() {
  const pestana = await pestanaActiva();
  try {
    return await chrome.tabs.sendMessage(pestana.id, { tipo: 'entradasDeLaPagina' });
  } catch (e) {
    return { entradas: [] }; // a page without our content script (not http or https)
  }
}

async function actualizar() {
  const estado = await pedir({ tipo: 'estado' });
  for (const id of ['conectar', 'desbloquear', 'codigo', 'busqueda']) $(id).hidden = true;
  $('entradas').replaceChildren();
  const emparejamiento = estado.emparejamiento || {};
  if (!estado.emparejado) {
    if (emparejamiento.estado === 'pendiente' || emparejamiento.estado === 'enviando') {
      mostrar('Compruebe que Arcavo muestra el mismo código y acepte allí.');
      if (emparejamiento.codigo) {
        $('codigo').textContent = emparejamiento.codigo;
        $('codigo').hidden = false;
      }
      setTimeout(actualizar, 500);
      return;
    }
    mostrar(emparejamiento.estado === 'rechazado' ? 'Arcavo no aceptó la conexión.'
      : estado.error || emparejamiento.error || 'Este navegador no está conectado con Arcavo.');
    $('conectar').hidden = false;
    return;
  }
  if (estado.error) {
    mostrar(estado.error);
    return;
  }
  if (estado.bloqueada) {
    mostrar('Bóveda bloqueada');
    $('desbloquear').hidden = false;
    return;
  }
  const respuesta = await entradasDeLaPagina();
  if (respuesta.error) {
    mostrar(respuesta.error);
    return;
  }
  mostrar(respuesta.entradas.length ? '' : 'Ninguna entrada para este sitio');
  listar(respuesta.entradas);
  $('busqueda').hidden = false;
}

$('conectar').addEventListener('click', async () => {
  await pedir({ tipo: 'emparejar' });
  actualizar();
});
$('desbloquear').addEventListener('click', () => pedir({ tipo: 'desbloquear' }));
$('busqueda').addEventListener('submit', async (evento) => {
  evento.preventDefault();
  const r = await pedir({ tipo: 'buscar', consulta: $('consulta').value });
  if (r.error) mostrar(r.error);
  else {
    mostrar(r.entradas.length ? '' : 'Sin resultados');
    listar(r.entradas);
  }
});
actualizar();
