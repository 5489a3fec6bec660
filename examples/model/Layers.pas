{ The layers of a document, each with its shapes. }
unit Layers;

interface

uses
  Document;

type
  TLayer = class
  public
    Owner: TDocument;
    procedure Add(Shape: TObject);
  end;

  TLayerList = class
  public
    function Top: TLayer;
  end;

implementation

procedure TLayer.Add(Shape: TObject);
begin
end;

function TLayerList.Top: TLayer;
begin
  Result := nil;
end;

end.
