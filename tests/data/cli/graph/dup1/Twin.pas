unit Twin;

interface

uses Classes;

implementation

end.
